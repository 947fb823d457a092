#include "sums/whole_lines.h"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace quandrel::sums {

namespace {

// Idle: a signal ends the program at once. Writing: it waits for the write. Ending: a signal is
// ending the program, nothing more is written.
enum : int { kIdle, kWriting, kEnding };

std::atomic<int> g_state{kIdle};
std::atomic<int> g_held{0};
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Ends the program through the signal's default action.
void EndBy(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Claims the end of the program for a held signal, unless a write or another signal has.
void EndIfHeld() {
    const int held = g_held.load();
    int idle = kIdle;
    if (held != 0 && g_state.compare_exchange_strong(idle, kEnding)) {
        EndBy(held);
    }
}

void OnEndingSignal(int signal) {
    // A second signal during a write that does not end (a terminal that was stopped) ends the
    // program all the same.
    const bool second = g_held.exchange(signal) != 0;
    int idle = kIdle;
    if (g_state.compare_exchange_strong(idle, kEnding) || second) {
        // Delivered once this handler returns: the signal is blocked while it runs.
        EndBy(signal);
    }
}

bool IsPipe(int fd) {
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A write of at most PIPE_BUF bytes reaches a pipe whole or not at all, whatever signal ends the
// program while it waits for room; so the lines go in such writes, each of whole lines (a line
// longer than that alone in its own).
bool WriteToPipe(int fd, std::string_view text) {
    while (!text.empty()) {
        size_t end = text.size() <= PIPE_BUF ? text.size() : text.rfind('\n', PIPE_BUF - 1) + 1;
        if (end == 0) {
            end = text.find('\n');
            end = end == std::string_view::npos ? text.size() : end + 1;
        }
        if (!WriteAll(fd, text.data(), end)) {
            return false;
        }
        text.remove_prefix(end);
    }
    return true;
}

}  // namespace

void HoldEndingSignalsDuringWrites() {
    for (int signal : kEndingSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

bool WriteWholeLines(std::FILE* out, std::string_view text) {
    const int fd = ::fileno(out);
    if (IsPipe(fd)) {
        return std::fflush(out) == 0 && WriteToPipe(fd, text);
    }
    int idle = kIdle;
    if (!g_state.compare_exchange_strong(idle, kWriting)) {
        // A signal is ending the program on another thread.
        for (;;) {
            ::pause();
        }
    }
    const bool written =
        std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
    g_state.store(kIdle);
    EndIfHeld();
    return written;
}

}  // namespace quandrel::sums
