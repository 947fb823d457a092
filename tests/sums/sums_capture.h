// The GNU-style command line run in the process, with its two output streams kept in memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sums/sums_run.h"

struct SumsOutput {
    int Status;
    std::string Out;
    std::string Err;
};

// Runs the arguments with io's opener and threads; io's streams are replaced by memory.
inline SumsOutput RunCaptured(const std::vector<std::string>& arguments, quandrel::sums::SumsIo io) {
    char* out = nullptr;
    char* err = nullptr;
    size_t outSize = 0, errSize = 0;
    io.Out = open_memstream(&out, &outSize);
    io.Err = open_memstream(&err, &errSize);
    SumsOutput result;
    result.Status = quandrel::sums::RunSums(arguments, io);
    std::fclose(io.Out);
    std::fclose(io.Err);
    result.Out.assign(out, outSize);
    result.Err.assign(err, errSize);
    std::free(out);
    std::free(err);
    return result;
}
