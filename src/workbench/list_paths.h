// Path helpers of the checksum list: the system's bytes, never converted.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace quandrel::list_paths {

// The size of a regular file, after following symbolic links; -1 for anything else or nothing.
inline int64_t SizeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)
               ? static_cast<int64_t>(status.st_size)
               : -1;
}

// Whether the path names a folder, after following symbolic links.
inline bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folder part of a path, with its trailing "/"; empty for a bare name.
inline std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name after the last "/".
inline std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace quandrel::list_paths
