// Whole commands side by side with their peers, in one run, on page-cached files in the temporary
// folder; ratio = ours / the peer's wall-clock time, so below 1 is faster; best of --table_rounds
// (default 3), ours and the peer taking turns.
//   --cores   at 1, 2, 4, 8 and all the CPUs the process may run on (each command under taskset):
//             BLAKE3 of one file (QUANDREL_BENCH_FILE_MIB, default 1024) against b3sum (goal
//             <= 1.0x), and a tree of small files (QUANDREL_BENCH_TREE_FILES of 64 KiB, default
//             20,000) with -r: SHA-256 against sha256sum (on one CPU, goal <= 1.0x) or xargs -P
//             with sha256sum (more, goal <= 0.8x), XXH3 against xxhsum over the list (goal <= 1.0x
//             on one CPU, <= 0.8x on more);
//   --search  (after the in-process rows) the whole batch run `FILE -checksum:REF -exit:` with
//             the file's own SHA-256, MD5 and CRC-32 against `FILE -mode:TYPE -exit:` (goals
//             1.2x, 1.2x, 2.0x).
#pragma once

// Each returns the number of goals missed, or -1 when the program is not built.
int RunCoresBench(int rounds);
int RunBatchSearchBench(int rounds);
