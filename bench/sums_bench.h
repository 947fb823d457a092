// --sums: the GNU-style command line against the coreutils program of the same type, whole
// processes timed side by side in one run (see sums_bench.cpp).
#pragma once

// Returns the number of goals missed, or -1 when the comparison could not be run.
int RunSumsBench(int rounds);
