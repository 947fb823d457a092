// How the workbench reads and writes whole files. Tests substitute a failing reader or writer
// (they run as root, where permissions refuse nothing).
//
// The file system behind SystemFileAccess() makes every write whole: a reader, a second run at the
// same time, or a run killed at any moment sees the complete old content or the complete new one.
// Small files are read under a shared lock and updated under an exclusive one held from the read to
// the replace, so that runs at the same time never lose each other's changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hash/hash.h"

namespace quandrel {

// What a bounded read of a small file found.
struct FileText {
    bool Found = false;    // the name names a regular file
    bool Readable = true;  // false when the file exists but could not be read
    std::string Bytes;     // its first bytes, at most the limit of the read
    bool Complete = true;  // the file holds no more than Bytes
};

enum class AppendResult {
    Appended,
    Missing,  // no file of that name: the caller starts it afresh
    Refused,  // the file system refused the write; the file is as it was
};

// One state of a file: the same file (device and inode), unwritten since (size, modification and
// change time; the change time moves with every write, also one that restores the modification time).
struct FileIdentity {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t Modified = 0;  // nanoseconds
    int64_t Changed = 0;   // nanoseconds
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file the path names, after following symbolic links; nothing when it has none.
std::optional<FileIdentity> FileIdentityOf(const std::string& path);

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // Whether the path names an existing regular file, after following symbolic links.
    virtual bool Exists(const std::string& path) = 0;
    // Opens a file for reading; throws EFileError when it cannot be opened.
    virtual std::unique_ptr<TStream> OpenForReading(const std::string& path) = 0;
    // The identity of the file, so that a digest of it can be used again while it is unchanged;
    // nothing when the file system cannot tell.
    virtual std::optional<FileIdentity> Identify(const std::string& /*path*/) { return std::nullopt; }
    // Replaces the file whole (see Update). False when the write is refused; the old file then
    // stays byte for byte.
    virtual bool Replace(const std::string& path, std::string_view content) = 0;
    // Creates the folder and its missing parents, for the user alone (0700); true when the folder
    // exists afterwards. A file system that keeps no folders (files in memory) has nothing to create.
    virtual bool CreateFolder(const std::string& path) { return !path.empty(); }

    // Reads up to limit bytes of the file; a missing or unreadable file is not Found.
    virtual FileText Read(const std::string& path, size_t limit);
    // Reads the file as Read does and replaces it with what change makes of it, with no other
    // update of the file in between; change returns nothing to leave the file alone. False when the
    // write is refused (the file then stays as it was).
    using Change = std::function<std::optional<std::string>(const FileText& current)>;
    virtual bool Update(const std::string& path, size_t limit, const Change& change);
    // Adds content at the end of an existing file in one write; sync asks for it to reach the disk
    // before the call returns (an empty content with sync only syncs).
    virtual AppendResult Append(const std::string& path, std::string_view content, bool sync);
};

// The real file system.
FileAccess& SystemFileAccess();

// A write the file system refused; the message names the file.
class EWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quandrel
