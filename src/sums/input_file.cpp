#include "sums/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quandrel::sums {

namespace {

class DescriptorStream : public TStream {
public:
    DescriptorStream(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
    ~DescriptorStream() override {
        if (m_owned) {
            ::close(m_fd);
        }
    }
    int64_t Size() override {
        struct stat st {};
        return ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
    }
    void SeekToStart() override { ::lseek(m_fd, 0, SEEK_SET); }
    int64_t Read(uint8_t* buffer, int64_t count) override {
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(count));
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
};

}  // namespace

ReadFailure::ReadFailure(int error) : EFileError(ErrorText(error)), Error(error) {}

std::string ErrorText(int error) {
    return error == kNotRegularFile ? std::string("Not a regular file") : std::string(std::strerror(error));
}

OpenedInput OpenInput(const std::string& path, bool regularOnly) {
    OpenedInput opened;
    if (path == "-") {
        opened.Stream = std::make_unique<DescriptorStream>(STDIN_FILENO, false);
        opened.Size = opened.Stream->Size();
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
        opened.Error = EISDIR;
    } else if (regularOnly && !S_ISREG(st.st_mode)) {
        opened.Error = kNotRegularFile;
    }
    if (opened.Error != 0) {
        ::close(fd);
        return opened;
    }
    if (regularOnly) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    opened.Stream = std::make_unique<DescriptorStream>(fd, true);
    opened.Size = S_ISREG(st.st_mode) ? st.st_size : -1;
    return opened;
}

}  // namespace quandrel::sums
