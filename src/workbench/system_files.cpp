// The real file system: bounded reads under a shared lock, updates under an exclusive lock from the
// read to the replace, replaces through a temporary file and a rename, in-place rewrites with a
// recovery copy, and appends (see system_file_access.h).
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "workbench/file_steps.h"
#include "workbench/recovery.h"
#include "workbench/system_file_access.h"

namespace quandrel {

namespace {

using namespace file_steps;

mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string StateFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return state;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/state";
    }
    if (const passwd* user = ::getpwuid(::getuid());
        user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
        return std::string(user->pw_dir) + "/.local/state";
    }
    return {};
}

class SystemFiles final : public FileAccess {
public:
    explicit SystemFiles(SystemCalls calls) : m_calls(std::move(calls)) {}

    bool Exists(const std::string& path) override { return FileExists(path); }

    std::unique_ptr<TStream> OpenForReading(const std::string& path) override { return OpenFileStream(path); }

    std::optional<FileIdentity> Identify(const std::string& path) override { return FileIdentityOf(path); }

    FileText Read(const std::string& path, size_t limit) override {
        FileText text;
        const std::optional<std::string> target = ResolveLinks(path);
        if (!target) {
            return text;
        }
        for (int round = 0; round < 2; ++round) {
            LockedFile file;
            const OpenResult opened = OpenLocked(*target, O_RDONLY, LOCK_SH, file);
            if (opened == OpenResult::Missing) {
                return text;
            }
            text.Found = Exists(*target);
            if (opened == OpenResult::Failed) {
                text.Readable = false;
                text.Complete = false;
                return text;
            }
            if (RecoveryPending(m_calls, file.Status)) {
                // A rewrite was cut short: complete it under the exclusive lock, then read again.
                file.File.Close();
                if (std::optional<std::string> recovered = CompleteUnderLock(*target)) {
                    return Bounded(std::move(*recovered), limit);
                }
                continue;
            }
            return ReadBounded(file, limit);
        }
        text.Readable = false;
        text.Complete = false;
        return text;
    }

    bool Update(const std::string& path, size_t limit, const Change& change) override {
        const std::optional<std::string> target = ResolveLinks(path);
        if (!target || target->empty()) {
            return false;
        }
        const std::string folder = FolderOf(*target);
        for (int round = 0; round < 100; ++round) {
            LockedFile file;
            const OpenResult opened = OpenLocked(*target, O_RDONLY, LOCK_EX, file);
            if (opened == OpenResult::Failed) {
                return false;
            }
            if (opened == OpenResult::Missing) {
                const std::optional<std::string> next = change(FileText{});
                if (!next) {
                    return true;
                }
                // A new file needs a folder to create it in.
                if (!m_calls.MayWrite(folder)) {
                    return false;
                }
                if (Create(*target, *next)) {
                    return true;
                }
                if (errno == EEXIST) {
                    continue;  // another run created it meanwhile: update that one
                }
                return false;
            }
            if (RecoveryPending(m_calls, file.Status) && !CompleteRewrite(m_calls, *target, file)) {
                return false;
            }
            const FileText current = ReadBounded(file, limit);
            const std::optional<std::string> next = change(current);
            if (!next) {
                return true;
            }
            if (!m_calls.MayWrite(*target)) {
                return false;
            }
            // The content already there is not written again: the file stays as it is, byte for
            // byte, and a run that stores an unchanged setting costs no wait for the disk.
            if (current.Complete && *next == current.Bytes) {
                return true;
            }
            // A rename would split a file from its other names.
            if (file.Status.st_nlink > 1 || !m_calls.MayWrite(folder)) {
                return RewriteInPlace(m_calls, *target, file, *next);
            }
            return ReplaceByRename(*target, file, *next);
        }
        return false;
    }

    bool Replace(const std::string& path, std::string_view content) override {
        return Update(path, 0, [&](const FileText&) { return std::optional<std::string>(content); });
    }

    AppendResult Append(const std::string& path, std::string_view content, bool sync) override {
        const std::optional<std::string> target = ResolveLinks(path);
        if (!target) {
            return AppendResult::Refused;
        }
        LockedFile file;
        const OpenResult opened = OpenLocked(*target, O_WRONLY, LOCK_EX, file);
        if (opened != OpenResult::Opened) {
            return opened == OpenResult::Missing ? AppendResult::Missing : AppendResult::Refused;
        }
        if (RecoveryPending(m_calls, file.Status) && !CompleteRewrite(m_calls, *target, file)) {
            return AppendResult::Refused;
        }
        struct stat now {};
        if (::fstat(file.File.Get(), &now) != 0) {
            return AppendResult::Refused;
        }
        // One write for the whole content, so that a kill leaves it whole or not at all.
        if (!WriteAll(m_calls, file.File.Get(), content, now.st_size)) {
            [[maybe_unused]] const int ignored = ::ftruncate(file.File.Get(), now.st_size);
            return AppendResult::Refused;
        }
        if (sync && ::fdatasync(file.File.Get()) != 0) {
            return AppendResult::Refused;
        }
        return AppendResult::Appended;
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
    static FileText Bounded(std::string bytes, size_t limit) {
        FileText text;
        text.Found = true;
        text.Complete = bytes.size() <= limit;
        bytes.resize(std::min(bytes.size(), limit));
        text.Bytes = std::move(bytes);
        return text;
    }

    // Reads up to limit bytes, and one more to learn whether the file ends there. A file whose size
    // reads as 0 may still have content (a pseudo-file), so the size only sets the first guess.
    static FileText ReadBounded(const LockedFile& file, size_t limit) {
        FileText text;
        text.Found = true;
        constexpr size_t kPiece = 64 << 10;
        const size_t bound = limit == SIZE_MAX ? limit : limit + 1;
        const size_t expected = static_cast<size_t>(std::max<off_t>(file.Status.st_size, 0));
        text.Bytes.resize(std::min(bound, expected + 1));
        size_t done = 0;
        for (;;) {
            const ssize_t n = ReadAll(file.File.Get(), text.Bytes.data() + done, text.Bytes.size() - done,
                                      static_cast<off_t>(done));
            if (n < 0) {
                text.Readable = false;
                text.Complete = false;
                text.Bytes.resize(done);
                return text;
            }
            done += static_cast<size_t>(n);
            if (done < text.Bytes.size() || done >= bound) {
                break;  // the end of the file, or more than the limit
            }
            text.Bytes.resize(std::min(bound, done + kPiece));
        }
        text.Complete = done <= limit;
        text.Bytes.resize(std::min(done, limit));
        return text;
    }

    // Completes a cut rewrite of target. Nothing when it is done (or was done by someone else);
    // otherwise the content the rewrite was to leave, for a reader that may not write the file.
    std::optional<std::string> CompleteUnderLock(const std::string& target) {
        LockedFile file;
        if (OpenLocked(target, O_RDONLY, LOCK_EX, file) != OpenResult::Opened ||
            !RecoveryPending(m_calls, file.Status) || CompleteRewrite(m_calls, target, file)) {
            return std::nullopt;
        }
        return RecoveredContent(m_calls, file.Status);
    }

    // Writes content into a temporary file beside target, with mode, owner and group of the old
    // file (or the usual ones for a new file), synced.
    std::optional<Temporary> WriteTemporary(const std::string& target, const struct stat* old,
                                            std::string_view content, bool* mustRewrite) {
        const std::string folder = FolderOf(target);
        RemoveAbandonedTemporaries(folder);
        std::optional<Temporary> temporary = CreateTemporary(folder, NameOf(target));
        if (!temporary) {
            *mustRewrite = errno == EACCES || errno == EPERM;
            return std::nullopt;
        }
        const int fd = temporary->File.Get();
        if (old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Only the file itself can keep an owner we may not give away.
            *mustRewrite = true;
            DiscardTemporary(*temporary);
            return std::nullopt;
        }
        // After fchown, which clears the set-id bits.
        const mode_t mode = old != nullptr ? (old->st_mode & 07777) : NewFileMode();
        if (::fchmod(fd, mode) != 0 || !WriteAll(m_calls, fd, content, 0) || ::fsync(fd) != 0) {
            DiscardTemporary(*temporary);
            return std::nullopt;
        }
        if (m_calls.Reached) {
            m_calls.Reached(WriteStep::TemporaryWritten);
        }
        return temporary;
    }

    // Creates target, which must not exist: false with errno EEXIST when another run made it first.
    bool Create(const std::string& target, std::string_view content) {
        bool mustRewrite = false;
        std::optional<Temporary> temporary = WriteTemporary(target, nullptr, content, &mustRewrite);
        if (!temporary) {
            return false;
        }
        if (!LinkTemporaryAs(*temporary, target)) {
            const int error = errno;
            DiscardTemporary(*temporary);
            errno = error;
            return false;
        }
        temporary->File.Close();
        SyncFolder(FolderOf(target));
        return true;
    }

    // Renames a new file over target, so that readers and a crash see either the old file or the
    // new one, never a mixture.
    bool ReplaceByRename(const std::string& target, const LockedFile& file, std::string_view content) {
        bool mustRewrite = false;
        std::optional<Temporary> temporary = WriteTemporary(target, &file.Status, content, &mustRewrite);
        if (!temporary) {
            return mustRewrite && RewriteInPlace(m_calls, target, file, content);
        }
        if (!NameTemporary(*temporary, NameOf(target))) {
            DiscardTemporary(*temporary);
            return false;
        }
        if (m_calls.Reached) {
            m_calls.Reached(WriteStep::TemporaryNamed);
        }
        if (::rename(temporary->Name.c_str(), target.c_str()) != 0) {
            const int error = errno;
            DiscardTemporary(*temporary);
            // A sticky folder lets only the owner replace a file that others may write.
            return (error == EACCES || error == EPERM) && RewriteInPlace(m_calls, target, file, content);
        }
        temporary->Name.clear();
        temporary->File.Close();
        SyncFolder(FolderOf(target));  // makes the rename durable; the replace has happened either way
        return true;
    }

    SystemCalls m_calls;
};

}  // namespace

SystemCalls RealSystemCalls() {
    const std::string state = StateFolder();
    return SystemCalls{
        [](const std::string& path) { return ::access(path.c_str(), W_OK) == 0; },
        [](int fd, const void* data, size_t size, off_t offset) { return ::pwrite(fd, data, size, offset); },
        nullptr,
        state.empty() ? std::string() : state + "/quandrel/recovery/",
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
