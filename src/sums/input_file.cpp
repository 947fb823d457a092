/*
 * Turns a path, or standard input, into a stream over a file descriptor, or into an error code
 * when that fails. OpenInput checks with fstat what it has opened and closes the descriptor again
 * if the kind is refused; otherwise the stream takes it over and closes it when destroyed. Read
 * advances the remembered position and belongs to one thread at a time, while ReadAt moves neither
 * that position nor the descriptor's own. Errors while reading are thrown as ReadFailure.
 */
#include "sums/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quandrel::sums {

namespace {

class DescriptorStream : public TStream {
public:
    // A regular file may be read at offsets, by two threads at once.
    DescriptorStream(int fd, bool owned, bool regular)
        : m_fd(fd), m_owned(owned), m_regular(regular), m_position(owned ? 0 : -1) {}
    ~DescriptorStream() override {
        if (m_owned) {
            ::close(m_fd);
        }
    }
    int64_t Size() override {
        struct stat st {};
        return ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
    }
    void SeekToStart() override { m_position = ::lseek(m_fd, 0, SEEK_SET) == 0 ? 0 : -1; }
    int64_t Read(uint8_t* buffer, int64_t count) override {
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(count));
            if (n >= 0) {
                // An unknown position stays unknown: adding to -1 would make it look like a real
                // offset.
                if (m_position >= 0) {
                    m_position += n;
                }
                return n;
            }
            // A signal that arrived before any data came is no failure, so the read is repeated.
            if (errno != EINTR) {
                throw ReadFailure(errno);
            }
        }
    }

    bool ReadsAtOffsets() const override { return m_regular; }
    // Kept here, so that a file costs no call to ask: only Read moves it. A descriptor given open
    // (standard input) may stand anywhere, so it is asked once.
    int64_t Position() override {
        if (m_position < 0) {
            m_position = ::lseek(m_fd, 0, SEEK_CUR);
        }
        // On a pipe lseek fails and leaves -1; callers get 0 instead of a negative offset.
        return std::max<int64_t>(m_position, 0);
    }
    int64_t ReadAt(uint8_t* buffer, int64_t count, int64_t offset) override {
        for (;;) {
            const ssize_t n = ::pread(m_fd, buffer, static_cast<size_t>(count), offset);
            if (n >= 0) {
                return n;
            }
            if (errno != EINTR) {
                throw ReadFailure(errno);
            }
        }
    }

private:
    int m_fd;
    bool m_owned;
    bool m_regular;
    int64_t m_position;  // where Read reads next; -1 until known
};

}  // namespace

ReadFailure::ReadFailure(int error) : EFileError(ErrorText(error)), Error(error) {}

std::string ErrorText(int error) {
    return error == kNotRegularFile ? std::string("Not a regular file") : std::string(std::strerror(error));
}

OpenedInput OpenInput(const std::string& path, bool regularOnly) {
    OpenedInput opened;
    if (path == "-") {
        struct stat st {};
        const bool regular = ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode);
        opened.Stream = std::make_unique<DescriptorStream>(STDIN_FILENO, false, regular);
        // Read to its end from where it stands, whatever its size said.
        opened.Size = -1;
        return opened;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0) {
        opened.Error = errno;
        return opened;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        opened.Error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        // Opening a folder for reading succeeds, so it is refused here, ahead of the regular-file
        // test, to keep its own message in both modes.
        opened.Error = EISDIR;
    } else if (regularOnly && !S_ISREG(st.st_mode)) {
        opened.Error = kNotRegularFile;
    }
    if (opened.Error != 0) {
        ::close(fd);
        return opened;
    }
    // The flag served the open alone; it is cleared so that the stream reads like one opened
    // without it.
    if (regularOnly) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    opened.Stream = std::make_unique<DescriptorStream>(fd, true, S_ISREG(st.st_mode));
    opened.Size = S_ISREG(st.st_mode) ? st.st_size : -1;
    return opened;
}

}  // namespace quandrel::sums
