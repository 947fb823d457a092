/*
 * Reads a whole file into a string with plain POSIX calls, giving back either all its bytes or
 * nothing and a reason in error. Every way out after a successful open closes the descriptor.
 */
#include "signatures/side_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quandrel::signatures {

namespace {

// Signatures and keys are small; a keyring of many keys stays well below this.
constexpr size_t kSideFileLimit = size_t{64} << 20;

}  // namespace

std::optional<std::string> ReadSideFile(const std::string& path, std::string& error) {
    // O_NONBLOCK makes opening a FIFO that has no writer return at once instead of hanging.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    char block[16384];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // The message is built before close, which may overwrite errno.
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.append(block, static_cast<size_t>(n));
        // Tested after each append, so exactly 64 MiB still passes and memory overshoots by one
        // block at most.
        if (bytes.size() > kSideFileLimit) {
            error = path + " is too large for a signature or a key";
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace quandrel::signatures
