// --sums: `quandrel -a TYPE` and `quandrel -c` against the coreutils program (sha256sum, or
// md5sum while SHA-256 is missing), whole processes, best of --table_rounds (default 3), in one run:
//   2,000 files of 256 KiB (QUANDREL_BENCH_SUMS_FILES), hashed        goal >= 1.8x (two cores)
//   the same files checked with -c                                    goal >= 1.8x
//   one page-cached file of QUANDREL_BENCH_FILE_MIB (default 1024)    goal >= 1.0x, and with -c
//   100,000 small files (QUANDREL_BENCH_SUMS_SMALL), -r               peak memory < 64 MiB
// Processes run with standard output to a file, as a person saving a list would.
#include "sums_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_inputs.h"
#include "hash/engine_pool.h"
#include "hash/hash_types.h"
#include "process_run.h"

extern char** environ;

namespace {

// The best wall time of rounds runs, peer and ours taking turns; negative when a run failed.
std::pair<double, double> BestOfTurns(int rounds, const std::string& folder,
                                      const std::vector<std::string>& peer,
                                      const std::vector<std::string>& ours, const std::string& scratch) {
    double bestPeer = 1e300;
    double bestOurs = 1e300;
    for (int r = 0; r < rounds; ++r) {
        const ProcessRun p = RunProcess(folder, peer, scratch + ".peer");
        const ProcessRun o = RunProcess(folder, ours, scratch + ".ours");
        if (!p.Ok || !o.Ok) {
            return {-1, -1};
        }
        bestPeer = std::min(bestPeer, p.Wall);
        bestOurs = std::min(bestOurs, o.Wall);
    }
    return {bestPeer, bestOurs};
}

}  // namespace

int RunSumsBench(int rounds) {
    using namespace quandrel;
#ifndef QUANDREL_PROGRAM
    (void)rounds;
    std::printf("--sums needs the program, which this build does not make.\n");
    return -1;
#else
    const bool sha256 = FindHashType("SHA256") != nullptr;
    const std::string type = sha256 ? "sha256" : "md5";
    const std::string peer = sha256 ? "sha256sum" : "md5sum";
    const std::string program = QUANDREL_PROGRAM;
    const size_t fileCount = EnvOr("QUANDREL_BENCH_SUMS_FILES", 2000);
    const size_t smallCount = EnvOr("QUANDREL_BENCH_SUMS_SMALL", 100000);
    const size_t bigMiB = EnvOr("QUANDREL_BENCH_FILE_MIB", 1024);

    char pattern[] = "/tmp/quandrel-sums-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return -1;
    }
    const std::string root = pattern;
    std::mt19937_64 random(42);
    std::filesystem::create_directories(root + "/many");
    std::vector<std::string> names;
    for (size_t i = 0; i < fileCount; ++i) {
        names.push_back(std::to_string(i) + ".bin");
        WriteRandom(root + "/many/" + names.back(), 256 << 10, random);
    }
    WriteRandom(root + "/big", bigMiB << 20, random);
    ReadWhole(root + "/big");
    std::filesystem::create_directories(root + "/small");
    for (size_t i = 0; i < smallCount; ++i) {
        std::ofstream(root + "/small/" + std::to_string(i) + ".txt", std::ios::binary) << i;
    }

    std::printf("%s against %s, best of %d, whole processes, %d CPUs\n\n", type.c_str(), peer.c_str(), rounds,
                HashThreadCount());
    std::printf("%-34s %10s %10s %8s %6s  %s\n", "case", "peer s", "ours s", "ratio", "goal", "");
    int missed = 0;
    auto row = [&](const char* what, std::pair<double, double> times, double goal) {
        if (times.first < 0) {
            std::printf("%-34s failed to run\n", what);
            ++missed;
            return;
        }
        const double ratio = times.first / times.second;
        const bool met = ratio >= goal;
        missed += met ? 0 : 1;
        std::printf("%-34s %10.3f %10.3f %7.2fx %5.1fx  %s\n", what, times.first, times.second, ratio, goal,
                    met ? "ok" : "BELOW");
    };

    std::vector<std::string> peerMany{peer};
    std::vector<std::string> oursMany{program, "-a", type};
    peerMany.insert(peerMany.end(), names.begin(), names.end());
    oursMany.insert(oursMany.end(), names.begin(), names.end());
    const std::string many = root + "/many";
    row((std::to_string(fileCount) + " files of 256 KiB").c_str(),
        BestOfTurns(rounds, many, peerMany, oursMany, root + "/out"), 1.8);
    std::filesystem::copy_file(root + "/out.peer", many + "/LIST",
                               std::filesystem::copy_options::overwrite_existing);
    row("  checked with -c",
        BestOfTurns(rounds, many, {peer, "-c", "LIST"}, {program, "-a", type, "-c", "LIST"}, root + "/out"),
        1.8);
    row((std::to_string(bigMiB) + " MiB file, cached").c_str(),
        BestOfTurns(rounds, root, {peer, "big"}, {program, "-a", type, "big"}, root + "/out"), 1.0);
    if (sha256 || bigMiB < 512) {
        std::filesystem::copy_file(root + "/out.peer", root + "/BIGLIST",
                                   std::filesystem::copy_options::overwrite_existing);
        row("  checked with -c",
            BestOfTurns(rounds, root, {peer, "-c", "BIGLIST"}, {program, "-a", type, "-c", "BIGLIST"},
                        root + "/out"),
            1.0);
    } else {
        // MD5 keeps only the low 32 bits of the bit count, so from 512 MiB on its digests are not md5sum's.
        std::printf(
            "  checked with -c                    skipped: MD5 of 512 MiB and more is not md5sum's\n");
    }

    const ProcessRun small = RunProcess(root, {program, "-a", type, "-r", "small"}, root + "/out.small");
    const double peakMiB = static_cast<double>(small.PeakKiB) / 1024.0;
    const bool memoryMet = small.Ok && peakMiB < 64;
    missed += memoryMet ? 0 : 1;
    std::printf("%-34s %21.1f MiB peak, goal < 64 MiB  %s\n",
                (std::to_string(smallCount) + " small files, -r").c_str(), peakMiB,
                memoryMet ? "ok" : "ABOVE");
    std::filesystem::remove_all(root);
    return missed;
#endif
}
