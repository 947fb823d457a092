#include "file_bench.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <vector>

#include "hash/formats.h"
#include "hash/hash_each.h"
#include "hash/hash_types.h"
#include "workbench/headless_port.h"
#include "workbench/renderings.h"
#include "workbench/workbench.h"

using namespace quandrel;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of rounds runs, in seconds.
double BestOf(int rounds, const std::function<void()>& work) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        best = std::min(best, SecondsOf(work));
    }
    return best;
}

double MBs(int64_t bytes, double seconds) { return static_cast<double>(bytes) / seconds / 1e6; }

// A file of random bytes in the temporary folder, read once so that it is in the page cache;
// removed at the end.
class CachedFile {
public:
    CachedFile() {
        const char* mib = std::getenv("QUANDREL_BENCH_FILE_MIB");
        m_size = static_cast<int64_t>(mib ? std::strtoul(mib, nullptr, 10) : 1024) << 20;
        m_path = (std::filesystem::temp_directory_path() / ("quandrel-bench-" + std::to_string(::getpid())))
                     .string();
        std::ofstream out(m_path, std::ios::binary);
        std::vector<char> block(1 << 20);
        std::mt19937_64 random(2);
        for (int64_t written = 0; written < m_size; written += static_cast<int64_t>(block.size())) {
            for (char& c : block) {
                c = static_cast<char>(random());
            }
            out.write(block.data(), std::min<int64_t>(static_cast<int64_t>(block.size()), m_size - written));
        }
        out.close();
        ReadWhole();
    }
    ~CachedFile() { std::filesystem::remove(m_path); }
    const std::string& Path() const { return m_path; }
    int64_t Size() const { return m_size; }

    // Reads the file in the chunks that HashFile reads, without hashing.
    void ReadWhole() const {
        std::unique_ptr<TStream> stream = OpenFileStream(m_path);
        std::vector<uint8_t> chunk(1 << 20);
        while (stream->Read(chunk.data(), static_cast<int64_t>(chunk.size())) > 0) {
        }
    }

private:
    std::string m_path;
    int64_t m_size = 0;
};

// The type's speed in memory: one call over the whole buffer, in MB/s.
double MemorySpeed(THashClass cls, const std::string& buffer, int rounds) {
    std::unique_ptr<THash> hash = cls->Create();
    const double seconds = BestOf(rounds, [&] {
        hash->Reset();
        hash->Update(buffer.data(), static_cast<int32_t>(buffer.size()));
        hash->Finish();
    });
    return MBs(static_cast<int64_t>(buffer.size()), seconds);
}

std::string NameOf(const HashTypeItem& item) { return item.Name; }

}  // namespace

int RunFileBench(const std::string& memoryBuffer, const std::string& filter, int rounds) {
    const CachedFile file;
    const std::regex pattern(filter.empty() ? ".*" : filter);
    std::vector<HashTypeItem> types;
    FillHashTypeList(types);
    std::printf("HashFile of a page-cached %lld MiB file, best of %d round(s)\n\n",
                static_cast<long long>(file.Size() >> 20), rounds);
    std::printf("| type | in memory MB/s | chunked read MB/s | HashFile MB/s | ratio | goal | |\n");
    std::printf("| --- | ---: | ---: | ---: | ---: | ---: | --- |\n");
    int missed = 0;
    for (const HashTypeItem& type : types) {
        if (!std::regex_search(NameOf(type), pattern)) {
            continue;
        }
        // Neighbouring measurements, so that a busy moment falls on all three alike.
        const double memory = MemorySpeed(type.Class, memoryBuffer, std::max(rounds, 3));
        const double read = MBs(file.Size(), BestOf(rounds, [&] { file.ReadWhole(); }));
        const double hashed =
            MBs(file.Size(), BestOf(rounds, [&] { type.Class->HashFile(file.Path(), FormatCopy); }));
        const double ratio = hashed / std::min(memory, read);
        const bool ok = ratio >= 0.95;
        missed += ok ? 0 : 1;
        std::printf("| %s | %.0f | %.0f | %.0f | %.2fx | >= 0.95x | %s |\n", type.Name.c_str(), memory, read,
                    hashed, ratio, ok ? "ok" : "BELOW");
        std::fflush(stdout);
    }
    return missed;
}

// A workbench without a window or configuration whose File mode compares the file with the
// reference; Search runs the comparison with no type selected, which searches every type.
struct SearchingWorkbench {
    HeadlessPort Port;
    WorkbenchEnvironment Environment;
    Workbench Bench;

    SearchingWorkbench(const std::vector<HashTypeItem>& types, const std::string& path,
                       const std::string& reference)
        : Environment(NoFiles()), Bench(Port, Environment) {
        Bench.SetSilentMode(true);  // the question before the search is answered Yes
        for (const HashTypeItem& type : types) {
            Port.Types.push_back(type.Name);
        }
        Port.SetFieldText(Field::Edit_Dateipfad, path);
        Port.SetFieldText(Field::File_Checksumme, reference);
    }
    void Search() {
        Port.SelectType(-1);
        Bench.Button_DateiVergleichenClick();
    }
    static WorkbenchEnvironment NoFiles() {
        WorkbenchEnvironment environment;
        environment.ProgramPath = "/nonexistent/";
        environment.ConfigPath = "/nonexistent/";
        environment.ShortDate = [] { return std::string("-"); };
        return environment;
    }
};

// The search for a reference that a type late in the list matches, beside hashing with that type
// alone: the first match of 128 bits or more ends the search.
int RunMatchingSearch(const CachedFile& file, const std::vector<HashTypeItem>& types, int rounds) {
    std::printf(
        "\n| reference | type alone s | search s | ratio | goal | |\n| --- | ---: | ---: | ---: | ---: | --- "
        "|\n");
    int missed = 0;
    for (const char* name : {"SHA-256", "BLAKE3"}) {
        const THashClass cls = FindHashType(name);
        const std::string reference = cls->HashFile(file.Path(), FormatHexLower);
        const double alone = BestOf(rounds, [&] { cls->HashFile(file.Path(), FormatCopy); });
        SearchingWorkbench searching(types, file.Path(), reference);
        const double search = BestOf(rounds, [&] { searching.Search(); });
        HeadlessPort& port = searching.Port;
        if (port.SelectedType() < 0 || port.TypeEntry(port.SelectedType()) != name) {
            std::fprintf(stderr, "the search did not find %s\n", name);
            return missed + 1;
        }
        const double ratio = search / alone;
        const bool ok = ratio <= 1.2;
        missed += ok ? 0 : 1;
        std::printf("| %s of the file | %.2f | %.2f | %.2fx | <= 1.20x | %s |\n", name, alone, search, ratio,
                    ok ? "ok" : "BELOW");
        std::fflush(stdout);
    }
    return missed;
}

int RunSearchBench(const std::string& memoryBuffer, int rounds) {
    const CachedFile file;
    std::vector<HashTypeItem> types;
    FillHashTypeList(types);
    const int cores = HashThreadCount();
    std::printf(
        "Type search in one read over a page-cached %lld MiB file on %d core(s), best of %d round(s)\n\n",
        static_cast<long long>(file.Size() >> 20), cores, rounds);
    std::printf(
        "| reference | candidates | sum of compute s | slowest s | read s | bound s | search s | ratio | "
        "goal | |\n");
    std::printf("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |\n");

    // References that match nothing, so that every candidate is hashed to the end.
    const struct {
        const char* label;
        std::string reference;
    } references[] = {
        {"8 hex digits (as CRC-32)", std::string(8, '7')},
        {"32 hex digits (as MD5)", std::string(32, '7')},
        {"40 hex digits (as SHA-1)", std::string(40, '7')},
        {"64 hex digits (as SHA-256)", std::string(64, '7')},
    };
    int missed = 0;
    for (const auto& [label, reference] : references) {
        // What each candidate takes alone, from its in-memory speed; the last type is always hashed.
        double sum = 0;
        double slowest = 0;
        std::vector<THashClass> counted;
        for (size_t i = 0; i < types.size(); ++i) {
            const THashClass cls = types[i].Class;
            if ((i + 1 == types.size() || CouldRender(reference, cls->DigestSize)) &&
                std::find(counted.begin(), counted.end(), cls) == counted.end()) {
                counted.push_back(cls);
                const double seconds =
                    static_cast<double>(file.Size()) / 1e6 / MemorySpeed(cls, memoryBuffer, 3);
                sum += seconds;
                slowest = std::max(slowest, seconds);
            }
        }
        // The file is read once whatever is hashed: where the candidates are faster than reading,
        // reading it is the bound.
        const double read = BestOf(rounds, [&] { file.ReadWhole(); });
        const double bound = std::max({sum / cores, slowest, read});

        SearchingWorkbench searching(types, file.Path(), reference);
        const double search = BestOf(rounds, [&] { searching.Search(); });
        const Workbench& bench = searching.Bench;
        if (!bench.Outcome().NoMatch || bench.Outcome().Failed) {
            std::fprintf(stderr, "the search did not run to its end\n");
            return missed + 1;
        }
        const double ratio = search / bound;
        const bool ok = ratio <= 1.1;
        missed += ok ? 0 : 1;
        std::printf("| %s | %zu | %.2f | %.2f | %.2f | %.2f | %.2f | %.2fx | <= 1.10x | %s |\n", label,
                    counted.size(), sum, slowest, read, bound, search, ratio, ok ? "ok" : "BELOW");
        std::fflush(stdout);
    }
    return missed + RunMatchingSearch(file, types, rounds);
}
