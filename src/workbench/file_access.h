// How the workbench reads and writes whole files. Tests substitute a failing reader or writer
// (they run as root, where permissions refuse nothing).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hash/hash.h"

namespace quandrel {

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
    // Replaces the file atomically and whole (a temporary file in the same folder, fsync, rename;
    // links and unwritable folders are rewritten in place). False when the write is refused;
    // the old file then stays byte for byte.
    virtual bool Replace(const std::string& path, std::string_view content) = 0;
    // Creates the folder and its missing parents, for the user alone (0700); true when the folder
    // exists afterwards. A file system that keeps no folders (files in memory) has nothing to create.
    virtual bool CreateFolder(const std::string& path) { return !path.empty(); }
};

// The real file system.
FileAccess& SystemFileAccess();

// A write the file system refused; the message names the file.
class EWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quandrel
