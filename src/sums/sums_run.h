// The GNU-style command line: print the checksums of files and folders as the coreutils checksum
// programs do ("HEX  NAME", or "TAG (NAME) = HEX" with --tag), or check sums lists (-c), with the
// same output and exit status (0 when everything was done and verified, 1 otherwise).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sums/input_file.h"

namespace quandrel::sums {

struct SumsIo {
    std::FILE* Out = stdout;
    std::FILE* Err = stderr;
    // Where the progress line of a long run goes; null for none (standard error is no terminal).
    std::FILE* Progress = nullptr;
    Opener Open = OpenInput;
    int Threads = 0;  // 0: one per core
    std::string ProgramName = "quandrel";
    std::string Usage;    // what --help prints
    int OutputError = 0;  // errno of a failed write to Out, 0 while none failed
};

// Runs the command line (without the program name). The registries must be filled.
int RunSums(const std::vector<std::string>& arguments, SumsIo& io);

// The part of the usage text that describes this command line.
extern const char* const kSumsUsage;

}  // namespace quandrel::sums
