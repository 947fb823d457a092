/*
 * Formats and draws a one-line report that is rewritten in place. Show takes the time since the
 * start, has Text build the words from the counts and totals, and writes them; m_shown then tells
 * Erase that there is a line to remove. Text gets its figures as arguments and needs no object.
 */
#include "sums/progress_line.h"

#include <cinttypes>

namespace quandrel::sums {

namespace {

// The unit stops at TiB however large the value. 1536 gives "1.5 KiB", while 1023 stays in whole
// bytes as "1023 B".
std::string Amount(double bytes) {
    static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}

// Rounds to whole seconds before splitting them, so 59.6 gives "1:00" and not "0:60"; 3725 gives
// "1:02:05".
std::string Duration(double seconds) {
    const auto total = static_cast<uint64_t>(seconds + 0.5);
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, total / 3600,
                      total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%" PRIu64 ":%02" PRIu64, total / 60, total % 60);
    }
    return text;
}

}  // namespace

std::string ProgressLine::Text(uint64_t files, int64_t bytes, double seconds, uint64_t totalFiles,
                               int64_t totalBytes) {
    const double speed = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
    std::string text = std::to_string(files);
    if (totalBytes >= 0) {
        text += " of " + std::to_string(totalFiles) + " files, " + Amount(static_cast<double>(bytes)) +
                " of " + Amount(static_cast<double>(totalBytes));
    } else {
        text += " files, " + Amount(static_cast<double>(bytes));
    }
    text += ", " + Amount(speed) + "/s";
    if (totalBytes >= 0 && speed > 0) {
        // Files may grow after they were counted, so bytes can pass the total; the unguarded
        // difference would then be negative.
        const double left = static_cast<double>(totalBytes > bytes ? totalBytes - bytes : 0) / speed;
        text += ", " + Duration(left) + " left";
    }
    return text;
}

void ProgressLine::Show(uint64_t files, int64_t bytes) {
    if (m_terminal == nullptr) {
        return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
    if (seconds < 1.0) {
        return;
    }
    const std::string text = Text(files, bytes, seconds, m_totalFiles.load(), m_totalBytes.load());
    // The carriage return goes back to the line's start, and the escape sequence clears what a
    // longer earlier text left behind the new one.
    std::fprintf(m_terminal, "\r%s\033[K", text.c_str());
    std::fflush(m_terminal);
    m_shown = true;
}

void ProgressLine::Erase() {
    // m_shown is set only after a write to m_terminal, so a null stream never gets here.
    if (m_shown) {
        std::fputs("\r\033[K", m_terminal);
        std::fflush(m_terminal);
        m_shown = false;
    }
}

}  // namespace quandrel::sums
