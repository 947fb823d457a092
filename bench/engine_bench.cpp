// MB/s of every registered type on one large buffer and through HashStream's 4096-byte pieces,
// beside the registered contenders. QUANDREL_BENCH_MIB sets the buffer size (default 64 MiB; the
// test run uses a small one).
//
// With --table the run measures per type ours and its contenders side by side, round by round (so
// that a busy moment on a shared machine falls on neighbours alike), and prints one table: MB/s,
// the ratio against each goal, and cycles per byte. --table_rounds=N sets the rounds (default 5);
// --benchmark_filter=REGEX picks the types by display name, e.g.
//   quandrel_bench --table --benchmark_filter='Message Digest 5'
// --files and --search measure file hashing and the type search on a page-cached file (see
// file_bench.h); --table_rounds sets their rounds as well (default 1 there). --blake3 measures
// BLAKE3 against the b3sum program (see blake3_bench.cpp). --cores times whole commands at 1, 2, 4,
// 8 and all CPUs beside b3sum, sha256sum and xxhsum (see cores_bench.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "blake3_bench.h"
#include "contenders.h"
#include "cores_bench.h"
#include "cpu_paths_report.h"
#include "file_bench.h"
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "sums_bench.h"
#include "table.h"

using namespace quandrel;

namespace {

const std::string& Buffer() {
    static const std::string data = [] {
        const char* mib = std::getenv("QUANDREL_BENCH_MIB");
        size_t size = (mib ? std::strtoul(mib, nullptr, 10) : 64) << 20;
        std::string bytes(size, '\0');
        std::mt19937_64 random(1);
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        return bytes;
    }();
    return data;
}

template <class Body>
void Measure(benchmark::State& state, Body&& body) {
    const std::string& data = Buffer();
    for (auto _ : state) {
        body(data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void HashBuffer(benchmark::State& state, THashClass cls) {
    auto hash = cls->Create();
    Measure(state, [&](const std::string& data) {
        hash->Reset();
        hash->Update(data.data(), static_cast<int32_t>(data.size()));
        hash->Finish();
        benchmark::DoNotOptimize(hash->DigestBytes());
    });
}

void HashPieces(benchmark::State& state, THashClass cls) {
    Measure(state, [&](const std::string& data) {
        MemoryStream stream(data);
        benchmark::DoNotOptimize(cls->HashStream(stream, -1, FormatCopy));
    });
}

void HashContender(benchmark::State& state, const Contender* contender) {
    Measure(state, [&](const std::string& data) {
        contender->Hash(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    });
}

std::string TypeName(const HashTypeEntry& entry) { return entry.Text.substr(0, entry.Text.find('=')); }

}  // namespace

std::vector<Contender>& Contenders() {
    static std::vector<Contender> contenders;
    return contenders;
}

int main(int argc, char** argv) {
    RegisterHashTypes();
    bool table = false;
    bool files = false;
    bool search = false;
    bool blake3 = false;
    bool sums = false;
    bool cores = false;
    int rounds = 0;
    std::string filter;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        table = table || arg == "--table";
        files = files || arg == "--files";
        search = search || arg == "--search";
        blake3 = blake3 || arg == "--blake3";
        sums = sums || arg == "--sums";
        cores = cores || arg == "--cores";
        if (arg.rfind("--table_rounds=", 0) == 0) {
            rounds = std::max(1, std::atoi(arg.c_str() + 15));
        }
        if (arg.rfind("--benchmark_filter=", 0) == 0) {
            filter = arg.substr(19);
        }
    }
    if (sums) {
        const int missed = RunSumsBench(rounds > 0 ? rounds : 3);
        if (missed < 0) {
            return 1;
        }
        std::printf("\n%d goal(s) missed in this run.\n", missed);
        return 0;
    }
    if (cores) {
        const int missed = RunCoresBench(rounds > 0 ? rounds : 3);
        if (missed < 0) {
            return 1;
        }
        std::printf("\n%d goal(s) missed in this run.\n", missed);
        return 0;
    }
    if (blake3) {
        const int missed = RunBlake3Bench(Buffer(), rounds > 0 ? rounds : 3);
        if (missed < 0) {
            return 1;
        }
        std::printf("\n%d goal(s) missed in this run.\n", missed);
        return 0;
    }
    if (files || search) {
        int missed = 0;
        if (files) {
            missed += RunFileBench(Buffer(), filter, std::max(rounds, 1));
            std::printf("\n");
        }
        if (search) {
            missed += RunSearchBench(Buffer(), std::max(rounds, 1));
            missed += std::max(RunBatchSearchBench(std::max(rounds, 1)), 0);
        }
        std::printf("\n%d goal(s) missed in this run.\n", missed);
        return 0;
    }
    if (table) {
        PrintCpuPaths();
        const int missed = RunTable(Buffer(), filter, rounds > 0 ? rounds : 5);
        std::printf("\n%d goal(s) below in this run.\n", missed);
        return 0;
    }

    for (const HashTypeEntry& entry : HashTypeList()) {
        const std::string name = TypeName(entry);
        benchmark::RegisterBenchmark(("buffer/" + name).c_str(), HashBuffer, entry.Class)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("pieces/" + name).c_str(), HashPieces, entry.Class)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Contender& contender : Contenders()) {
        benchmark::RegisterBenchmark(("peer/" + contender.TypeName + "/" + contender.Name).c_str(),
                                     HashContender, &contender)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
