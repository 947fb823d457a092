// MB/s of every registered type on one large buffer and through HashStream's 4096-byte pieces,
// beside the registered contenders. QUANDREL_BENCH_MIB sets the buffer size (default 64 MiB; the
// test run uses a small one).
//
// With --table the run repeats every measurement in random order (so a noisy moment on a shared
// machine hits all contenders alike) and ends with one table: per type ours, each contender, the
// ratio against the goal, and cycles per byte. Other flags still apply, e.g.
//   quandrel_bench --table --benchmark_filter='Message Digest 5'
#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "contenders.h"
#include "hash/formats.h"
#include "hash/hash_types.h"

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

// Time-stamp counter ticks per second: the processor's nominal frequency on every x86-64 with an
// invariant counter. Measured once against the steady clock; cycles per byte are counted in it.
double TscHz() {
    static const double hz = [] {
        const auto t0 = std::chrono::steady_clock::now();
        const uint64_t c0 = __rdtsc();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const uint64_t c1 = __rdtsc();
        const auto t1 = std::chrono::steady_clock::now();
        return static_cast<double>(c1 - c0) / std::chrono::duration<double>(t1 - t0).count();
    }();
    return hz;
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

// The best of the repetitions of one benchmark: the fastest is the one least disturbed.
struct Best {
    double MBps = 0;
};

// Prints the runs as usual and keeps the best of each benchmark for the closing table.
class TableReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.cpu_accumulated_time <= 0) {
                continue;
            }
            const double bytes = static_cast<double>(run.iterations) * static_cast<double>(Buffer().size());
            const double mbps = bytes / run.cpu_accumulated_time / 1e6;
            Best& best = m_best[run.run_name.function_name];
            best.MBps = std::max(best.MBps, mbps);
        }
    }

    void PrintTable() const {
        std::printf("\nMB/s = 10^6 bytes per second of CPU time on a %zu MiB buffer, best of the repetitions;\n"
                    "pieces = HashStream in 4096-byte pieces; ratio = ours (buffer) / (contender x scale);\n"
                    "cycles/B = ours (buffer) in cycles of the nominal frequency, %.0f MHz as the time-stamp\n"
                    "counter runs (a core in turbo spends more of its own cycles).\n\n",
                    Buffer().size() >> 20, TscHz() / 1e6);
        std::printf("| type | ours MB/s | pieces MB/s | cycles/B | contender | MB/s | scale | ratio | goal | |\n");
        std::printf("| --- | ---: | ---: | ---: | --- | ---: | ---: | ---: | ---: | --- |\n");
        for (const HashTypeEntry& entry : HashTypeList()) {
            const std::string type = TypeName(entry);
            const Best* buffer = Find("buffer/" + type);
            const Best* pieces = Find("pieces/" + type);
            if (buffer == nullptr && pieces == nullptr) {
                continue;
            }
            char ours[160];
            std::snprintf(ours, sizeof ours, "| %s | %s | %s | %s |", type.c_str(), Figure(buffer).c_str(),
                          Figure(pieces).c_str(),
                          buffer != nullptr && buffer->MBps > 0 ? Format("%.2f", TscHz() / (buffer->MBps * 1e6)).c_str() : "-");
            bool any = false;
            for (const Contender& contender : Contenders()) {
                if (contender.TypeName != type) {
                    continue;
                }
                const Best* peer = Find("peer/" + type + "/" + contender.Name);
                if (peer == nullptr) {
                    continue;
                }
                std::string ratio = "-", verdict;
                if (buffer != nullptr && peer->MBps > 0) {
                    const double r = buffer->MBps / (peer->MBps * contender.Scale);
                    ratio = Format("%.2fx", r);
                    if (contender.Goal > 0) {
                        verdict = r >= contender.Goal ? "ok" : "BELOW";
                    }
                }
                std::printf("%s %s | %s | %s | %s | %s | %s |\n", any ? "| | | | |" : ours, contender.Name.c_str(),
                            Figure(peer).c_str(), contender.Scale == 1 ? "" : Format("%.3g", contender.Scale).c_str(),
                            ratio.c_str(), contender.Goal > 0 ? Format(">= %.2fx", contender.Goal).c_str() : "-",
                            verdict.c_str());
                any = true;
            }
            if (!any) {
                std::printf("%s - | | | | | |\n", ours);
            }
        }
    }

private:
    const Best* Find(const std::string& name) const {
        auto it = m_best.find(name);
        return it == m_best.end() ? nullptr : &it->second;
    }

    static std::string Format(const char* format, double value) {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        return text;
    }

    static std::string Figure(const Best* best) { return best != nullptr ? Format("%.0f", best->MBps) : "-"; }

    std::map<std::string, Best> m_best;
};

}  // namespace

std::vector<Contender>& Contenders() {
    static std::vector<Contender> contenders;
    return contenders;
}

int main(int argc, char** argv) {
    // --table: repeated, interleaved measurements and the closing table. The defaults come first
    // so that flags given on the command line override them.
    std::vector<char*> args{argv[0]};
    bool table = false;
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char minTime[] = "--benchmark_min_time=0.1";
    for (int i = 1; i < argc; ++i) {
        table = table || std::strcmp(argv[i], "--table") == 0;
    }
    if (table) {
        args.insert(args.end(), {repetitions, interleave, minTime});
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") != 0) {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    RegisterHashTypes();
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
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    TableReporter reporter;
    TscHz();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (table) {
        reporter.PrintTable();
    }
    benchmark::Shutdown();
    return 0;
}
