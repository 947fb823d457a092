// In-place rewrites that are never seen half-done: a recovery copy of the new content is made whole
// first, in the recovery folder under the file's device and inode, and removed once the file holds
// the new content. Whoever opens the file next and finds the copy completes the rewrite from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "workbench/file_steps.h"

namespace quandrel::file_steps {

// Whether a rewrite of the file was cut short: its recovery copy exists.
bool RecoveryPending(const SystemCalls& calls, const struct stat& file);

// Completes a cut rewrite of the file at path (locked exclusively) from its recovery copy. False
// when the file cannot be written; the copy then stays for a later try.
bool CompleteRewrite(const SystemCalls& calls, const std::string& path, const LockedFile& file);

// The new content that the recovery copy holds for the file, for a reader that cannot complete it.
std::optional<std::string> RecoveredContent(const SystemCalls& calls, const struct stat& file);

// Rewrites the file at path (locked exclusively) with content through its own name, keeping its
// inode, links and attributes. False when refused; the file then holds its old content.
bool RewriteInPlace(const SystemCalls& calls, const std::string& path, const LockedFile& file,
                    std::string_view content);

}  // namespace quandrel::file_steps
