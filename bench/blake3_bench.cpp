// --blake3: BLAKE3 against the b3sum program on one page-cached file (QUANDREL_BENCH_FILE_MIB,
// default 1024), in the same run, best of --table_rounds (default 3):
//   one core:   ours in memory on one thread, against `b3sum --num-threads 1` (goal >= 0.8x);
//   all cores:  ours through HashFile, against `b3sum` on all cores (goal >= 0.8x);
// and for information ours in memory with the pool, and HashFile on one thread.
// b3sum is timed as a whole process, its start included. Beside the wall-clock speeds the table
// gives the processor time each took (user and system, all threads): on a busy machine the wall
// clock mostly measures the other work.
#include "blake3_bench.h"

#include <sys/resource.h>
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
#include "hash/engine_pool.h"
#include "hash/formats.h"
#include "process_run.h"

using namespace quandrel;

namespace {

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

double CpuSeconds(const rusage& usage) { return Seconds(usage.ru_utime) + Seconds(usage.ru_stime); }

struct Timing {
    double Wall = 1e300;
    double Cpu = 1e300;
};

// The best wall time and the best processor time of rounds runs; work returns the processor
// seconds it used.
template <class Work>
Timing Best(int rounds, Work&& work) {
    Timing best;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = work();
        best.Wall = std::min(best.Wall,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        best.Cpu = std::min(best.Cpu, cpu);
    }
    return best;
}

// The processor seconds of this process's threads while work runs.
template <class Work>
double OwnCpu(Work&& work) {
    rusage before{};
    rusage after{};
    ::getrusage(RUSAGE_SELF, &before);
    work();
    ::getrusage(RUSAGE_SELF, &after);
    return CpuSeconds(after) - CpuSeconds(before);
}

// Runs b3sum with the arguments, its output discarded; its processor seconds, negative when it
// cannot be run or fails.
double RunB3sum(std::vector<std::string> args) {
    args.insert(args.begin(), "b3sum");
    const ProcessRun run = RunProcess("", args, "/dev/null");
    return run.Ok ? run.Cpu : -1;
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
    if (RunB3sum({path}) < 0) {
        std::fprintf(stderr, "b3sum cannot be run (Debian package b3sum)\n");
        std::filesystem::remove(path);
        return -1;
    }
    const double mb = static_cast<double>(size) / 1e6;
    const auto inMemory = [&] {
        return OwnCpu([&] {
            THash_BLAKE3 hash;
            hash.Reset();
            for (int64_t done = 0; done < size;) {
                const int64_t n = std::min<int64_t>(size - done, static_cast<int64_t>(memoryBuffer.size()));
                hash.Update(memoryBuffer.data(), static_cast<int32_t>(n));
                done += n;
            }
            hash.Finish();
        });
    };
    const auto hashFile = [&] { return OwnCpu([&] { ClassOf<THash_BLAKE3>().HashFile(path, FormatCopy); }); };

    // Neighbouring measurements, so that a busy moment falls on ours and b3sum alike.
    SetHashThreadCount(1);
    const Timing oneCore = Best(rounds, inMemory);
    const Timing fileOneCore = Best(rounds, hashFile);
    const Timing peerOneCore = Best(rounds, [&] { return RunB3sum({"--num-threads", "1", path}); });
    SetHashThreadCount(0);
    const Timing bothCores = Best(rounds, inMemory);
    const Timing fileBothCores = Best(rounds, hashFile);
    const Timing peerBothCores = Best(rounds, [&] { return RunB3sum({path}); });
    std::filesystem::remove(path);

    std::printf("BLAKE3 on a page-cached %lld MiB file, best of %d round(s)\n\n",
                static_cast<long long>(size >> 20), rounds);
    std::printf(
        "| measure | ours MB/s | b3sum MB/s | ratio | goal | | ours cpu s | b3sum cpu s |\n"
        "| --- | ---: | ---: | ---: | ---: | --- | ---: | ---: |\n");
    int missed = 0;
    const auto row = [&](const char* label, const Timing& ours, const Timing& peer, bool counted) {
        const double ratio = peer.Wall / ours.Wall;
        const bool ok = ratio >= 0.8;
        missed += counted && !ok ? 1 : 0;
        std::printf("| %s | %.0f | %.0f | %.2fx | %s | %s | %.2f | %.2f |\n", label, mb / ours.Wall,
                    mb / peer.Wall, ratio, counted ? ">= 0.80x" : "-", counted ? (ok ? "ok" : "BELOW") : "",
                    ours.Cpu, peer.Cpu);
    };
    row("one core: in memory vs --num-threads 1", oneCore, peerOneCore, true);
    row("one core: HashFile (one thread) vs --num-threads 1", fileOneCore, peerOneCore, false);
    row("all cores: HashFile vs all threads", fileBothCores, peerBothCores, true);
    row("all cores: in memory vs all threads", bothCores, peerBothCores, false);
    return missed;
}
