// The file modes of the benchmark, on one page-cached file (QUANDREL_BENCH_FILE_MIB, default 1024):
//   --files   per type: HashFile against min(the type's in-memory speed, reading the file in
//             large chunks without hashing), goal >= 0.95x;
//   --search  the type search (in one read, through the workbench) for references of several
//             lengths that match nothing, against max(sum of the candidates' compute / cores, the
//             slowest candidate, reading the file), goal <= 1.1x.
#pragma once

#include <string>

// Returns the number of goals missed.
int RunFileBench(const std::string& memoryBuffer, const std::string& filter, int rounds);
int RunSearchBench(const std::string& memoryBuffer, int rounds);
