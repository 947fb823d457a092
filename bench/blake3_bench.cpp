// --blake3: BLAKE3 against the b3sum program on one page-cached file (QUANDREL_BENCH_FILE_MIB,
// default 1024), in the same run, best of --table_rounds (default 3):
//   one core:   ours in memory, the second core off, against `b3sum --num-threads 1` (goal >= 0.8x);
//   two cores:  ours through HashFile, against `b3sum` on all cores (goal >= 0.8x);
// and for information ours in memory with both cores, and HashFile with the second core off.
// b3sum is timed as a whole process, its start included.
#include "blake3_bench.h"

#include <fcntl.h>
#include <spawn.h>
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
#include <vector>

#include "hash/blake3.h"
#include "hash/formats.h"
#include "hash/second_core.h"

extern char** environ;

using namespace quandrel;

namespace {

template <class Work>
double BestSeconds(int rounds, Work&& work) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Runs the command with its output discarded; false when it cannot be run or fails.
bool RunQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int RunBlake3Bench(const std::string& memoryBuffer, int rounds) {
    const char* mib = std::getenv("QUANDREL_BENCH_FILE_MIB");
    const int64_t size = static_cast<int64_t>(mib ? std::strtoul(mib, nullptr, 10) : 1024) << 20;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quandrel-blake3-bench-" + std::to_string(::getpid())))
            .string();
    {
        // The memory buffer repeated: random bytes, and the file lands in the page cache.
        std::ofstream out(path, std::ios::binary);
        for (int64_t written = 0; written < size;) {
            const int64_t n = std::min<int64_t>(size - written, static_cast<int64_t>(memoryBuffer.size()));
            out.write(memoryBuffer.data(), n);
            written += n;
        }
    }
    if (!RunQuietly({"b3sum", path})) {
        std::fprintf(stderr, "b3sum cannot be run (Debian package b3sum)\n");
        std::filesystem::remove(path);
        return 1;
    }
    const double mb = static_cast<double>(size) / 1e6;
    const auto inMemory = [&] {
        THash_BLAKE3 hash;
        hash.Reset();
        for (int64_t done = 0; done < size;) {
            const int64_t n = std::min<int64_t>(size - done, static_cast<int64_t>(memoryBuffer.size()));
            hash.Update(memoryBuffer.data(), static_cast<int32_t>(n));
            done += n;
        }
        hash.Finish();
    };
    const auto hashFile = [&] { ClassOf<THash_BLAKE3>().HashFile(path, FormatCopy); };

    // Neighbouring measurements, so that a busy moment falls on ours and b3sum alike.
    SecondCore::Allow(false);
    const double oneCore = mb / BestSeconds(rounds, inMemory);
    const double fileOneCore = mb / BestSeconds(rounds, hashFile);
    const double peerOneCore = mb / BestSeconds(rounds, [&] { RunQuietly({"b3sum", "--num-threads", "1", path}); });
    SecondCore::Allow(true);
    const double bothCores = mb / BestSeconds(rounds, inMemory);
    const double fileBothCores = mb / BestSeconds(rounds, hashFile);
    const double peerBothCores = mb / BestSeconds(rounds, [&] { RunQuietly({"b3sum", path}); });
    std::filesystem::remove(path);

    std::printf("BLAKE3 on a page-cached %lld MiB file, best of %d round(s)\n\n", static_cast<long long>(size >> 20),
                rounds);
    std::printf("| measure | ours MB/s | b3sum MB/s | ratio | goal | |\n| --- | ---: | ---: | ---: | ---: | --- |\n");
    int missed = 0;
    const auto row = [&](const char* label, double ours, double peer, bool counted) {
        const double ratio = ours / peer;
        const bool ok = ratio >= 0.8;
        missed += counted && !ok ? 1 : 0;
        std::printf("| %s | %.0f | %.0f | %.2fx | %s | %s |\n", label, ours, peer, ratio, counted ? ">= 0.80x" : "-",
                    counted ? (ok ? "ok" : "BELOW") : "");
    };
    row("one core: in memory vs --num-threads 1", oneCore, peerOneCore, true);
    row("one core: HashFile (reader threads, no second core) vs --num-threads 1", fileOneCore, peerOneCore, false);
    row("both cores: HashFile vs all threads", fileBothCores, peerBothCores, true);
    row("both cores: in memory vs all threads", bothCores, peerBothCores, false);
    return missed;
}
