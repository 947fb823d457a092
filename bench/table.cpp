/*
 * Times every hash type on one buffer and prints a table comparing it with its contenders. For
 * each type RunTable builds a list of entries, with our buffer run first, our stream run second
 * and the matching contenders after them. All entries then run once per round and keep their
 * fastest time. Rows are computed from those times, and a ratio below its goal adds to the
 * returned count. TscHz supplies the frequency that turns speed into cycles per byte.
 */
#include "table.h"

#include <x86intrin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <regex>
#include <thread>
#include <vector>

#include "contenders.h"
#include "hash/formats.h"
#include "hash/hash_types.h"

using namespace quandrel;

namespace {

// CPU time of this thread: time the scheduler gave to other processes does not count.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The clock's starting point is arbitrary; only differences between two calls mean anything.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Entry {
    std::string Name;
    std::function<void()> Run;
    double Goal = 0;
    double Scale = 1;
    // Work spread over threads is timed by the clock on the wall: the calling thread's CPU time
    // would leave out what the others do.
    bool WallClock = false;
    // Infinity lets the first round set the value through std::min.
    double Best = std::numeric_limits<double>::infinity();  // seconds of the fastest round
};

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Counts time-stamp ticks across a sleep and divides by the time that really passed, since a sleep
// may last longer than asked: 300,000,000 ticks in 0.1 s give 3 GHz. The static makes the first
// call pay for the sleep and later calls return the stored value.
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

int RunTable(const std::string& data, const std::string& filter, int rounds) {
    // The search accepts a match anywhere in the name, so "Haval" selects all its widths. A
    // malformed expression makes this constructor throw before anything is printed.
    const std::regex pattern(filter);
    const double bytes = static_cast<double>(data.size());
    // 67,108,864 bytes (64 MiB) in 0.05 s give about 1342 MB/s.
    auto mbps = [bytes](const Entry& e) { return bytes / e.Best / 1e6; };
    std::printf(
        "MB/s = 10^6 bytes per second of this thread's CPU time on a %zu MiB buffer, best of %d\n"
        "rounds; each round measures ours and the type's contenders one after the other.\n"
        "pieces = HashStream from memory (4096-byte pieces, or whole chunks for the types that take\n"
        "them) on two threads, per second of wall-clock time; ratio = ours (buffer) / (contender x\n"
        "scale); cycles/B = ours (buffer) in cycles of the nominal frequency, %.0f MHz as the\n"
        "time-stamp counter runs (a core in turbo spends more of its own cycles).\n\n",
        data.size() >> 20, rounds, TscHz() / 1e6);
    std::printf(
        "| type | ours MB/s | pieces MB/s | cycles/B | contender | MB/s | scale | ratio | goal | |\n");
    std::printf("| --- | ---: | ---: | ---: | --- | ---: | ---: | ---: | ---: | --- |\n");
    std::fflush(stdout);
    int missed = 0;
    for (const HashTypeEntry& type : HashTypeList()) {
        // The display name is the text before "="; without one, find returns npos and the whole
        // text is taken.
        const std::string name = type.Text.substr(0, type.Text.find('='));
        if (!filter.empty() && !std::regex_search(name, pattern)) {
            continue;
        }
        std::vector<Entry> entries;
        auto hash = type.Class->Create();
        // The printing below relies on these positions: entry 0 is our buffer run, entry 1 our
        // stream run, contenders start at 2. The lambdas hold references to hash and data, so they
        // must run within this pass of the loop.
        entries.push_back({"buffer", [&] {
                               hash->Reset();
                               // Update takes a signed 32-bit length, so the buffer has to be
                               // smaller than 2 GiB.
                               hash->Update(data.data(), static_cast<int32_t>(data.size()));
                               hash->Finish();
                           }});
        entries.push_back({"pieces",
                           [&] {
                               MemoryStream stream(data);
                               type.Class->HashStream(stream, -1, FormatCopy);
                           },
                           0, 1, true});
        for (const Contender& c : Contenders()) {
            if (c.TypeName == name) {
                entries.push_back(
                    {c.Name,
                     [&data, &c] { c.Hash(reinterpret_cast<const uint8_t*>(data.data()), data.size()); },
                     c.Goal, c.Scale});
            }
        }
        // Each round starts one entry later, so that no entry always follows the same one.
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < entries.size(); ++i) {
                Entry& e = entries[(i + static_cast<size_t>(round)) % entries.size()];
                const auto now = e.WallClock ? WallSeconds : CpuSeconds;
                const double start = now();
                e.Run();
                e.Best = std::min(e.Best, now() - start);
            }
        }
        const double ours = mbps(entries[0]);
        // Cycles per byte are ticks per second over bytes per second: 3 GHz at 1500 MB/s is 2.00.
        const std::string lead = "| " + name + " | " + Format("%.0f", ours) + " | " +
                                 Format("%.0f", mbps(entries[1])) + " | " +
                                 Format("%.2f", TscHz() / (ours * 1e6)) + " |";
        // Only our own two entries exist, so the type gets a row with empty contender cells and
        // the loop below does nothing.
        if (entries.size() == 2) {
            std::printf("%s - | | | | | |\n", lead.c_str());
        }
        for (size_t i = 2; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // Scale adjusts a contender that does a different amount of work: 500 MB/s with scale
            // 0.6 counts as 300, so 330 MB/s of ours gives 1.10x.
            const double ratio = ours / (mbps(e) * e.Scale);
            // A goal of 0 is met by any ratio, so a contender without a goal is not counted as
            // missed.
            const bool met = ratio >= e.Goal;
            missed += met ? 0 : 1;
            // Only the first contender's row carries our figures; the following ones leave those
            // five cells blank.
            std::printf("%s %s | %.0f | %s | %.2fx | %s | %s |\n", i == 2 ? lead.c_str() : "| | | | |",
                        e.Name.c_str(), mbps(e), e.Scale == 1 ? "" : Format("%.3g", e.Scale).c_str(), ratio,
                        e.Goal > 0 ? Format(">= %.2fx", e.Goal).c_str() : "-",
                        e.Goal > 0 ? (met ? "ok" : "BELOW") : "");
        }
        std::fflush(stdout);
    }
    return missed;
}
