// The file system behind SystemFileAccess(), with the two system calls that decide a replace made
// replaceable: tests run as root, where permissions refuse nothing and disks are rarely full, so
// they refuse permission or fail a write midway through these calls instead.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "workbench/file_access.h"

namespace quandrel {

struct SystemCalls {
    // Whether the user may write the file or the folder (access(2) with W_OK).
    std::function<bool(const std::string& path)> MayWrite;
    // Writes up to size bytes at offset, as pwrite(2): the count written, or -1 with errno set.
    std::function<ssize_t(int fd, const void* data, size_t size, off_t offset)> WriteAt;
};

// The operating system's own calls.
SystemCalls RealSystemCalls();

std::unique_ptr<FileAccess> MakeSystemFileAccess(SystemCalls calls);

}  // namespace quandrel
