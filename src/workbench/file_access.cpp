#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "workbench/system_file_access.h"

namespace quandrel {

namespace {

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// "<folder>/.<name>.XXXXXX": hidden, beside the target, and named after it so that a leftover of a
// crash shows what it belonged to.
std::string TemporaryPattern(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 200) {  // keep the pattern within the file system's name length
        name = "quandrel";
    }
    return prefix + "." + name + ".XXXXXX";
}

mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

class SystemFiles final : public FileAccess {
public:
    explicit SystemFiles(SystemCalls calls) : m_calls(std::move(calls)) {}

    bool Exists(const std::string& path) override { return FileExists(path); }

    std::unique_ptr<TStream> OpenForReading(const std::string& path) override { return OpenFileStream(path); }

    std::optional<FileIdentity> Identify(const std::string& path) override { return FileIdentityOf(path); }

    bool Replace(const std::string& path, std::string_view content) override {
        if (path.empty()) {
            return false;
        }
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0) {
            if (errno != ENOENT) {
                return false;
            }
            // A new file needs a folder to create it in.
            return m_calls.MayWrite(FolderOf(path)) && ReplaceThroughTemporary(path, content, nullptr);
        }
        const bool isLink = S_ISLNK(entry.st_mode);
        struct stat target = entry;
        if (isLink && ::stat(path.c_str(), &target) != 0) {
            // A dangling link: writing through it creates the file it points to.
            return errno == ENOENT && RewriteInPlace(path, content);
        }
        // Folders, devices, FIFOs and sockets are never replaced by a file.
        if (!S_ISREG(target.st_mode) || !m_calls.MayWrite(path)) {
            return false;
        }
        // A rename would turn a link into a plain file, or split a file from its other names.
        if (isLink || target.st_nlink > 1 || !m_calls.MayWrite(FolderOf(path))) {
            return RewriteInPlace(path, content);
        }
        return ReplaceThroughTemporary(path, content, &target);
    }

    bool CreateFolder(const std::string& path) override {
        for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
            const std::string part = path.substr(0, slash);
            if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
            if (slash == std::string::npos) {
                break;
            }
        }
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

private:
    bool WriteAll(int fd, std::string_view data, off_t offset) {
        while (!data.empty()) {
            ssize_t n = m_calls.WriteAt(fd, data.data(), data.size(), offset);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            data.remove_prefix(static_cast<size_t>(n));
            offset += n;
        }
        return true;
    }

    // Writes a temporary file beside the target and renames it over the target, so that readers
    // and a crash see either the old file or the new one, never a mixture.
    bool ReplaceThroughTemporary(const std::string& path, std::string_view content, const struct stat* old) {
        std::string temporary = TemporaryPattern(path);
        int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) {
            return old != nullptr && (errno == EACCES || errno == EPERM) && RewriteInPlace(path, content);
        }
        auto discard = [&] {
            ::close(fd);
            ::unlink(temporary.c_str());
        };
        if (old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Only the file itself can keep an owner we may not give away.
            discard();
            return RewriteInPlace(path, content);
        }
        // After fchown, which clears the set-id bits.
        const mode_t mode = old != nullptr ? (old->st_mode & 07777) : NewFileMode();
        if (::fchmod(fd, mode) != 0 || !WriteAll(fd, content, 0) || ::fsync(fd) != 0) {
            discard();
            return false;
        }
        if (::close(fd) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            // A sticky folder lets only the owner replace a file that others may write.
            return old != nullptr && (error == EACCES || error == EPERM) && RewriteInPlace(path, content);
        }
        int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);  // makes the rename durable; the replace has happened either way
            ::close(folder);
        }
        return true;
    }

    // Rewrites the file through its own name, keeping its inode, links and attributes. The bytes
    // about to be overwritten are kept first (never more than the new content's size), so that a
    // failed write can put them back.
    bool RewriteInPlace(const std::string& path, std::string_view content) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        if (fd < 0) {
            return false;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return false;
        }
        const off_t oldSize = st.st_size;
        const off_t newSize = static_cast<off_t>(content.size());
        const off_t common = std::min(oldSize, newSize);
        std::string saved(static_cast<size_t>(common), '\0');
        int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        bool savedWhole = reader >= 0;
        for (off_t done = 0; savedWhole && done < common;) {
            ssize_t n = ::pread(reader, saved.data() + done, static_cast<size_t>(common - done), done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            savedWhole = n > 0;
            done += std::max<ssize_t>(n, 0);
        }
        if (reader >= 0) {
            ::close(reader);
        }
        if (!savedWhole) {
            ::close(fd);
            return false;
        }

        auto restore = [&] {
            // Overwriting bytes the file already holds needs no new space, so this goes straight to
            // the system even when the disk is full.
            for (off_t done = 0; done < common;) {
                ssize_t n = ::pwrite(fd, saved.data() + done, static_cast<size_t>(common - done), done);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    break;
                }
                done += n;
            }
            [[maybe_unused]] int ignored = ::ftruncate(fd, oldSize);
            ::close(fd);
            return false;
        };
        // The growth first: it is what a full disk refuses, and until then nothing old has changed.
        if (newSize > oldSize && !WriteAll(fd, content.substr(static_cast<size_t>(oldSize)), oldSize)) {
            return restore();
        }
        if (!WriteAll(fd, content.substr(0, static_cast<size_t>(common)), 0)) {
            return restore();
        }
        if ((newSize < oldSize && ::ftruncate(fd, newSize) != 0) || ::fsync(fd) != 0) {
            return restore();
        }
        return ::close(fd) == 0;
    }

    SystemCalls m_calls;
};

}  // namespace

std::optional<FileIdentity> FileIdentityOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    const auto nanoseconds = [](const timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), st.st_size,
                        nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

SystemCalls RealSystemCalls() {
    return SystemCalls{
        [](const std::string& path) { return ::access(path.c_str(), W_OK) == 0; },
        [](int fd, const void* data, size_t size, off_t offset) { return ::pwrite(fd, data, size, offset); },
    };
}

std::unique_ptr<FileAccess> MakeSystemFileAccess(SystemCalls calls) {
    return std::make_unique<SystemFiles>(std::move(calls));
}

FileAccess& SystemFileAccess() {
    static SystemFiles files(RealSystemCalls());
    return files;
}

}  // namespace quandrel
