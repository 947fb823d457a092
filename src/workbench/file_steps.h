// The steps that the system file access builds its writes from: names, open files under locks,
// temporary files and their clean-up.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "workbench/system_file_access.h"

namespace quandrel::file_steps {

// The folder of a path ("." for a bare name) and its last name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Follows the symbolic links that path is, to the name that is no link (it may not exist).
// Nothing when the links go round in a circle or a link cannot be read.
std::optional<std::string> ResolveLinks(std::string path);

// An open file descriptor, closed with its owner.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    ~Descriptor();
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Release();
    // Closes now; false when close reports an error.
    bool Close();

private:
    int m_fd = -1;
};

// An existing regular file opened and locked, checked after the lock was granted to be still the
// file its name names.
struct LockedFile {
    Descriptor File;
    struct stat Status {};
};

enum class OpenResult { Opened, Missing, Failed };

// Opens the file (O_RDONLY, O_WRONLY or O_RDWR in flags) and locks it (LOCK_SH or LOCK_EX).
OpenResult OpenLocked(const std::string& path, int flags, int lock, LockedFile& out);

// Writes all of data at offset through the calls' writer, continuing short writes.
bool WriteAll(const SystemCalls& calls, int fd, std::string_view data, off_t offset);
// Reads up to size bytes from offset on; -1 on an error.
ssize_t ReadAll(int fd, char* buffer, size_t size, off_t offset);
// Makes the latest renames and removals in the folder durable.
void SyncFolder(const std::string& folder);

// A new file in a folder, unnamed where the file system allows it, locked exclusively for as long
// as it is open.
struct Temporary {
    Descriptor File;
    std::string Folder;
    std::string Name;  // empty while the file has no name
};

// Creates the temporary file for a file of the given name in folder; nothing with errno set when
// the folder refuses.
std::optional<Temporary> CreateTemporary(const std::string& folder, const std::string& name);
// Gives an unnamed temporary file its recognisable name; true when it has one.
bool NameTemporary(Temporary& temporary, const std::string& name);
// Gives the temporary file the final name, which must not exist: false with errno EEXIST when it
// does.
bool LinkTemporaryAs(Temporary& temporary, const std::string& path);
// Removes a named temporary file that is no longer wanted.
void DiscardTemporary(Temporary& temporary);

// Removes the temporary files in folder whose writers are gone.
void RemoveAbandonedTemporaries(const std::string& folder);

}  // namespace quandrel::file_steps
