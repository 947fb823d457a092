/*
 * Times whole command lines of the program against peer commands and prints a table row for each
 * pair. Both entry points write random inputs into a scratch folder before the first timing, let
 * BestOfTurns run the two commands in turn, and hand the times to Rows, whose count of misses
 * becomes the result. The scratch folder also takes the commands' output, and it lives until the
 * entry point returns.
 */
#include "cores_bench.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "hash/engine_pool.h"
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "process_run.h"

namespace {

// The first `count` CPUs of this process's mask, as taskset takes them.
std::string FirstCpus(int count) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ::sched_getaffinity(0, sizeof mask, &mask);
    std::string list;
    // CPU numbers come from the mask, not from counting up from 0, because the process may be
    // confined: with CPUs 2, 3, 6 and 7 allowed, a count of 3 gives "2,3,6". A mask with fewer
    // CPUs than count gives a shorter list.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &mask)) {
            if (!list.empty()) {
                list += ',';
            }
            list += std::to_string(cpu);
            ++taken;
        }
    }
    return list;
}

// The defaults are the mark of failure. Both members are negative together, which is why Rows::Row
// tests Ours alone.
struct Times {
    double Ours = -1;
    double Peer = -1;
};

// Best wall times, ours and the peer taking turns; negative when a run failed.
Times BestOfTurns(int rounds, const std::vector<std::string>& ours, const std::vector<std::string>& peer,
                  const std::string& scratch) {
    // Larger than any real time, so the first round replaces both values.
    Times best{1e300, 1e300};
    for (int r = 0; r < rounds; ++r) {
        const ProcessRun o = RunProcess("", ours, scratch + ".ours");
        const ProcessRun p = RunProcess("", peer, scratch + ".peer");
        // One failed run discards the times of the earlier rounds too.
        if (!o.Ok || !p.Ok) {
            return {};
        }
        // The two minima are taken separately, so they may come from different rounds.
        best.Ours = std::min(best.Ours, o.Wall);
        best.Peer = std::min(best.Peer, p.Wall);
    }
    return best;
}

// Puts taskset in front of the command. Child processes inherit the CPU mask, so the limit also
// holds for what sh and xargs start.
std::vector<std::string> Pinned(const std::string& cpus, std::vector<std::string> command) {
    command.insert(command.begin(), {"taskset", "-c", cpus});
    return command;
}

// The constructor prints the table head, so an object is made only after the text above the table
// has been printed.
class Rows {
public:
    Rows() {
        std::printf("| what | CPUs | ours s | peer | peer s | ratio | goal | |\n");
        std::printf("| --- | ---: | ---: | --- | ---: | ---: | ---: | --- |\n");
    }
    void Row(const std::string& what, int cpus, const std::string& peer, Times times, double goal) {
        // A comparison that could not be run counts as a missed goal.
        if (times.Ours < 0) {
            std::printf("| %s | %d | | %s | | failed to run | | |\n", what.c_str(), cpus, peer.c_str());
            ++m_missed;
            return;
        }
        // Lower is better: 0.9 s against 1.2 s gives 0.75x and meets a goal of 0.8, while 1.0 s
        // gives 0.83x and is ABOVE.
        const double ratio = times.Ours / times.Peer;
        const bool met = ratio <= goal;
        m_missed += met ? 0 : 1;
        std::printf("| %s | %d | %.3f | %s | %.3f | %.2fx | <= %.1fx | %s |\n", what.c_str(), cpus,
                    times.Ours, peer.c_str(), times.Peer, ratio, goal, met ? "ok" : "ABOVE");
        std::fflush(stdout);
    }
    int Missed() const { return m_missed; }

private:
    int m_missed = 0;
};

// A temporary folder, removed with what it holds.
class Scratch {
public:
    Scratch() {
        // mkdtemp writes the final name over the X's, so this must be a writable array. When it
        // fails, the root stays empty, which callers test before use.
        char pattern[] = "/tmp/quandrel-cores-bench-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            m_root = pattern;
        }
    }
    ~Scratch() {
        if (!m_root.empty()) {
            std::filesystem::remove_all(m_root);
        }
    }
    const std::string& Root() const { return m_root; }

private:
    std::string m_root;
};

}  // namespace

int RunCoresBench(int rounds) {
#ifndef QUANDREL_PROGRAM
    (void)rounds;
    std::printf("--cores needs the program, which this build does not make.\n");
    return -1;
#else
    const std::string program = QUANDREL_PROGRAM;
    const Scratch scratch;
    if (scratch.Root().empty()) {
        return -1;
    }
    const std::string& root = scratch.Root();
    // The fixed seed gives the same file contents in each run with the same sizes.
    std::mt19937_64 random(26);
    const size_t bigMiB = EnvOr("QUANDREL_BENCH_FILE_MIB", 1024);
    const size_t treeFiles = EnvOr("QUANDREL_BENCH_TREE_FILES", 20000);
    WriteRandom(root + "/big", bigMiB << 20, random);
    ReadWhole(root + "/big");
    std::ofstream list(root + "/list");
    for (size_t i = 0; i < treeFiles; ++i) {
        // At most 1000 files share a folder: the default 20000 files fill folders 0 to 19.
        const std::string folder = root + "/tree/" + std::to_string(i / 1000);
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + std::to_string(i);
        WriteRandom(path, 64 << 10, random);
        list << path << "\n";
    }
    // Flushes the list to disk before the peer commands open it by name.
    list.close();

    const int all = quandrel::HashThreadCount();
    std::printf(
        "Whole commands, best of %d, %zu MiB file and %zu files of 64 KiB, page-cached; ratio = ours / "
        "peer\n\n",
        rounds, bigMiB, treeFiles);
    Rows rows;
    std::vector<int> counts;
    // Only counts below all are taken here, and all is added once after the loop: 4 CPUs give 1,
    // 2, 4 and 6 give 1, 2, 4, 6.
    for (int n : {1, 2, 4, 8}) {
        if (n < all) {
            counts.push_back(n);
        }
    }
    counts.push_back(all);
    const std::string out = root + "/out";
    for (int n : counts) {
        const std::string cpus = FirstCpus(n);
        rows.Row("BLAKE3 of one file", n, "b3sum",
                 BestOfTurns(rounds, Pinned(cpus, {program, "-a", "blake3", root + "/big"}),
                             Pinned(cpus, {"b3sum", root + "/big"}), out),
                 1.0);
    }
    for (int n : counts) {
        const std::string cpus = FirstCpus(n);
        const bool one = n == 1;
        const std::string sha = one ? "sha256sum" : "xargs -P" + std::to_string(n) + " sha256sum";
        // The shell is needed for the input redirection. Adding 1 to the quotient keeps the
        // batches from outnumbering the processes: 20000 files on 8 CPUs give seven batches of
        // 2501 and one of 2493. xargs may still split a batch that exceeds its command length
        // limit.
        const std::vector<std::string> shaPeer =
            one ? std::vector<std::string>{"sh", "-c", "xargs sha256sum < '" + root + "/list'"}
                : std::vector<std::string>{"sh", "-c",
                                           "xargs -P" + std::to_string(n) + " -n " +
                                               std::to_string(treeFiles / n + 1) + " sha256sum < '" + root +
                                               "/list'"};
        rows.Row("SHA-256 of the tree, -r", n, sha,
                 BestOfTurns(rounds, Pinned(cpus, {program, "-r", "-a", "sha256", root + "/tree"}),
                             Pinned(cpus, shaPeer), out),
                 one ? 1.0 : 0.8);
        // Without -P, xargs runs its xxhsum commands one after another at each CPU count.
        rows.Row("XXH3 of the tree, -r", n, "xxhsum -H3",
                 BestOfTurns(rounds, Pinned(cpus, {program, "-r", "-a", "xxh3", root + "/tree"}),
                             Pinned(cpus, {"sh", "-c", "xargs xxhsum -H3 < '" + root + "/list'"}), out),
                 one ? 1.0 : 0.8);
    }
    return rows.Missed();
#endif
}

int RunBatchSearchBench(int rounds) {
#ifndef QUANDREL_PROGRAM
    (void)rounds;
    std::printf("The whole batch run needs the program, which this build does not make.\n");
    return -1;
#else
    using namespace quandrel;
    const std::string program = QUANDREL_PROGRAM;
    const Scratch scratch;
    if (scratch.Root().empty()) {
        return -1;
    }
    const std::string file = scratch.Root() + "/file";
    std::mt19937_64 random(3);
    const size_t mib = EnvOr("QUANDREL_BENCH_FILE_MIB", 1024);
    WriteRandom(file, mib << 20, random);
    ReadWhole(file);
    std::printf(
        "\nThe whole batch run: the search for the file's own digest (%zu MiB) and the -exit: record, "
        "against that type alone; best of %d\n\n",
        mib, rounds);
    Rows rows;
    const struct {
        const char* type;
        double goal;
    } searches[] = {{"SHA-256", 1.2}, {"Message Digest 5", 1.2}, {"CRC-32", 2.0}};
    for (const auto& [type, goal] : searches) {
        // A type the lookup does not find gets no row and counts as no miss.
        const THashClass cls = FindHashType(type);
        if (cls == nullptr) {
            continue;
        }
        // Hashed in this process before the timed runs, so its cost falls on neither command.
        const ByteString reference = cls->HashFile(file, FormatHex);
        // Neither command is pinned here, unlike in RunCoresBench; the CPUs column shows the
        // thread count of this process.
        rows.Row(
            std::string("search for ") + type, HashThreadCount(), "-mode: alone",
            BestOfTurns(rounds, {program, file, "-checksum:" + reference, "-exit:"},
                        {program, file, std::string("-mode:") + type, "-exit:"}, scratch.Root() + "/out"),
            goal);
    }
    return rows.Missed();
#endif
}
