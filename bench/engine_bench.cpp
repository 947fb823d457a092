// MB/s of every registered type on one large buffer and through HashStream's 4096-byte pieces.
// QUANDREL_BENCH_MIB sets the buffer size (default 64 MiB; the test run uses a small one).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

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

void HashBuffer(benchmark::State& state, THashClass cls) {
    const std::string& data = Buffer();
    auto hash = cls->Create();
    for (auto _ : state) {
        hash->Reset();
        hash->Update(data.data(), static_cast<int32_t>(data.size()));
        hash->Finish();
        benchmark::DoNotOptimize(hash->DigestBytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void HashPieces(benchmark::State& state, THashClass cls) {
    const std::string& data = Buffer();
    for (auto _ : state) {
        MemoryStream stream(data);
        benchmark::DoNotOptimize(cls->HashStream(stream, -1, FormatCopy));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void HashContender(benchmark::State& state, const Contender* contender) {
    const std::string& data = Buffer();
    for (auto _ : state) {
        contender->Hash(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

}  // namespace

std::vector<Contender>& Contenders() {
    static std::vector<Contender> contenders;
    return contenders;
}

int main(int argc, char** argv) {
    RegisterHashTypes();
    for (const HashTypeEntry& entry : HashTypeList()) {
        std::string name = entry.Text.substr(0, entry.Text.find('='));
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
