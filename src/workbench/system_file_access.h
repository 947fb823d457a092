// The file system behind SystemFileAccess(), with the calls that decide a write made replaceable:
// tests run as root, where permissions refuse nothing and disks are rarely full, so they refuse
// permission or fail a write midway through these calls instead, or stop the process at a step.
//
// How a write is made whole:
// - A file with one name in a folder the user may write is replaced: the new content goes to an
//   unnamed file in the same folder (O_TMPFILE), is synced, named and renamed over the old file, and
//   the folder is synced. Where the file system has no unnamed files, the temporary file gets a name
//   ".<name>.quandrel-XXXXXX" from the start.
// - A file with several hard links, or in a folder the user may not write, is rewritten in place.
//   First a recovery copy of the new content is made whole in the recovery folder, named after the
//   file's device and inode; then the file is rewritten and synced and the copy removed. A run
//   killed in between leaves the copy, and the next read or write of the file completes the
//   rewrite from it before anything else.
// - Symbolic links are followed to the file they end at, which is written in its own folder; the
//   links stay links.
// - Reads take a shared lock on the file, updates and appends an exclusive one from the read to
//   the write. A writer that finds the name taken over by a newer file while it waited starts again.
// - Temporary files hold an exclusive lock for as long as their writer lives, so a later replace in
//   the same folder can tell an abandoned one (its lock is free) and removes it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "workbench/file_access.h"

namespace quandrel {

// The points of a write at which a kill would leave the most behind.
enum class WriteStep {
    TemporaryWritten,  // the new content is in a synced temporary file, not yet named
    TemporaryNamed,    // the temporary file has its name beside the file, not yet renamed over it
    RecoveryWritten,   // the recovery copy of an in-place rewrite is whole
    RewrittenInPlace,  // the file holds the new content; its recovery copy is still there
};

struct SystemCalls {
    // Whether the user may write the file or the folder (access(2) with W_OK).
    std::function<bool(const std::string& path)> MayWrite;
    // Writes up to size bytes at offset, as pwrite(2): the count written, or -1 with errno set.
    std::function<ssize_t(int fd, const void* data, size_t size, off_t offset)> WriteAt;
    // Called when a write reaches a step; does nothing in the program.
    std::function<void(WriteStep step)> Reached;
    // The folder of the recovery copies, with a trailing "/"; created when first needed.
    std::string RecoveryFolder;
};

// The operating system's own calls; the recovery folder is $XDG_STATE_HOME/quandrel/recovery/
// (by default ~/.local/state/quandrel/recovery/).
SystemCalls RealSystemCalls();

std::unique_ptr<FileAccess> MakeSystemFileAccess(SystemCalls calls);

}  // namespace quandrel
