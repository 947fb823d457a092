// The --blake3 mode of the benchmark: BLAKE3 against the b3sum program on a page-cached file.
#pragma once

#include <string>

// Returns the number of goals missed, or -1 when b3sum cannot be run.
int RunBlake3Bench(const std::string& memoryBuffer, int rounds);
