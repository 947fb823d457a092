#include "workbench/recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>

namespace quandrel::file_steps {

namespace {

constexpr std::string_view kHeaderStart = "quandrel recovery copy ";

std::string Folder(const SystemCalls& calls) {
    std::string folder = calls.RecoveryFolder;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string CopyName(const struct stat& file) {
    char name[64];
    std::snprintf(name, sizeof name, "%" PRIxMAX "-%" PRIxMAX, static_cast<uintmax_t>(file.st_dev),
                  static_cast<uintmax_t>(file.st_ino));
    return name;
}

std::string CopyPath(const SystemCalls& calls, const struct stat& file) {
    return Folder(calls) + "/" + CopyName(file);
}

// The first line names the file and the size of the content that follows it.
std::string Header(const struct stat& file, size_t size) {
    char line[128];
    std::snprintf(line, sizeof line, "%.*s%" PRIuMAX " %" PRIuMAX " %zu\n",
                  static_cast<int>(kHeaderStart.size()), kHeaderStart.data(),
                  static_cast<uintmax_t>(file.st_dev), static_cast<uintmax_t>(file.st_ino), size);
    return line;
}

bool CreateFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

// The content of the copy for the file; nothing when there is none or it belongs to no such file.
std::optional<std::string> ReadCopy(const SystemCalls& calls, const struct stat& file) {
    Descriptor copy(::open(CopyPath(calls, file).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (!copy.Valid() || ::fstat(copy.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    if (ReadAll(copy.Get(), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        return std::nullopt;
    }
    const size_t newline = bytes.find('\n');
    if (newline == std::string::npos) {
        return std::nullopt;
    }
    const std::string header = Header(file, bytes.size() - newline - 1);
    if (bytes.compare(0, newline + 1, header) != 0) {
        return std::nullopt;
    }
    return bytes.substr(newline + 1);
}

// Writes the copy whole under a temporary name and renames it into place.
bool WriteCopy(const SystemCalls& calls, const struct stat& file, std::string_view content) {
    const std::string folder = Folder(calls);
    if (folder.empty() || folder.front() != '/' || !CreateFolders(folder)) {
        return false;
    }
    RemoveAbandonedTemporaries(folder);
    const std::string name = CopyName(file);
    std::optional<Temporary> temporary = CreateTemporary(folder, name);
    if (!temporary) {
        return false;
    }
    const std::string header = Header(file, content.size());
    if (!WriteAll(calls, temporary->File.Get(), header, 0) ||
        !WriteAll(calls, temporary->File.Get(), content, static_cast<off_t>(header.size())) ||
        ::fsync(temporary->File.Get()) != 0 || !NameTemporary(*temporary, name) ||
        ::rename(temporary->Name.c_str(), (folder + "/" + name).c_str()) != 0) {
        DiscardTemporary(*temporary);
        return false;
    }
    temporary->Name.clear();
    SyncFolder(folder);
    return true;
}

void RemoveCopy(const SystemCalls& calls, const struct stat& file) {
    ::unlink(CopyPath(calls, file).c_str());
    SyncFolder(Folder(calls));
}

// Opens the file at path for writing, making sure it is the file that was locked.
Descriptor OpenWriter(const std::string& path, const LockedFile& file) {
    Descriptor writer(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    struct stat st {};
    if (writer.Valid() && (::fstat(writer.Get(), &st) != 0 || st.st_dev != file.Status.st_dev ||
                           st.st_ino != file.Status.st_ino)) {
        writer.Close();
    }
    return writer;
}

}  // namespace

bool RecoveryPending(const SystemCalls& calls, const struct stat& file) {
    if (calls.RecoveryFolder.empty()) {
        return false;
    }
    struct stat st {};
    return ::lstat(CopyPath(calls, file).c_str(), &st) == 0;
}

std::optional<std::string> RecoveredContent(const SystemCalls& calls, const struct stat& file) {
    return ReadCopy(calls, file);
}

bool CompleteRewrite(const SystemCalls& calls, const std::string& path, const LockedFile& file) {
    const std::optional<std::string> content = ReadCopy(calls, file.Status);
    if (!content) {
        RemoveCopy(calls, file.Status);  // not a copy of this file: an inode number used again
        return true;
    }
    Descriptor writer = OpenWriter(path, file);
    if (!writer.Valid() || !WriteAll(calls, writer.Get(), *content, 0) ||
        ::ftruncate(writer.Get(), static_cast<off_t>(content->size())) != 0 || ::fsync(writer.Get()) != 0) {
        return false;
    }
    RemoveCopy(calls, file.Status);
    return true;
}

bool RewriteInPlace(const SystemCalls& calls, const std::string& path, const LockedFile& file,
                    std::string_view content) {
    Descriptor writer = OpenWriter(path, file);
    if (!writer.Valid()) {
        return false;
    }
    const int fd = writer.Get();
    // The bytes about to be overwritten are kept (never more than the new content's size), so that
    // a failed write can put them back.
    const off_t oldSize = file.Status.st_size;
    const off_t newSize = static_cast<off_t>(content.size());
    const off_t common = std::min(oldSize, newSize);
    std::string saved(static_cast<size_t>(common), '\0');
    if (ReadAll(file.File.Get(), saved.data(), saved.size(), 0) != static_cast<ssize_t>(saved.size())) {
        return false;
    }
    if (!WriteCopy(calls, file.Status, content)) {
        return false;
    }
    if (calls.Reached) {
        calls.Reached(WriteStep::RecoveryWritten);
    }

    auto restore = [&] {
        // Overwriting bytes the file already holds needs no new space, so this goes straight to the
        // system even when the disk is full.
        for (off_t done = 0; done < common;) {
            const ssize_t n = ::pwrite(fd, saved.data() + done, static_cast<size_t>(common - done), done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;  // the copy stays: the next open completes the rewrite
            }
            done += n;
        }
        if (::ftruncate(fd, oldSize) == 0 && ::fsync(fd) == 0) {
            RemoveCopy(calls, file.Status);
        }
        return false;
    };
    // The growth first: it is what a full disk refuses, and until then nothing old has changed.
    if (newSize > oldSize && !WriteAll(calls, fd, content.substr(static_cast<size_t>(oldSize)), oldSize)) {
        return restore();
    }
    if (!WriteAll(calls, fd, content.substr(0, static_cast<size_t>(common)), 0)) {
        return restore();
    }
    if ((newSize < oldSize && ::ftruncate(fd, newSize) != 0) || ::fsync(fd) != 0) {
        return restore();
    }
    if (calls.Reached) {
        calls.Reached(WriteStep::RewrittenInPlace);
    }
    RemoveCopy(calls, file.Status);
    return writer.Close();
}

}  // namespace quandrel::file_steps
