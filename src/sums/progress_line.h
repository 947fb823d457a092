// The progress line of a long run on a terminal's standard error: files and bytes done, the
// speed and, once the total is known, the time left. It appears after a second, is rewritten in
// place, and is erased when the run ends, so that nothing of it stays in the terminal.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quandrel::sums {

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // A null stream shows nothing.
    explicit ProgressLine(std::FILE* terminal) : m_terminal(terminal), m_start(Clock::now()) {}
    ~ProgressLine() { Erase(); }

    // The totals, once counted (on another thread).
    void SetTotal(uint64_t files, int64_t bytes) {
        m_totalBytes.store(bytes);
        m_totalFiles.store(files);
    }
    // Rewrites the line with what is done now.
    void Show(uint64_t files, int64_t bytes);
    // Removes the line, before other output goes to the terminal and at the end.
    void Erase();

    // The line's text for these figures (seconds since the start).
    static std::string Text(uint64_t files, int64_t bytes, double seconds, uint64_t totalFiles,
                            int64_t totalBytes);

private:
    std::FILE* m_terminal;
    Clock::time_point m_start;
    std::atomic<uint64_t> m_totalFiles{0};
    std::atomic<int64_t> m_totalBytes{-1};  // -1: not counted yet
    bool m_shown = false;
};

}  // namespace quandrel::sums
