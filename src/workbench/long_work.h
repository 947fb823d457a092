// Hashing a file as a long operation of the window: with progress, and cancellable by the user.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hash/hash.h"
#include "hash/hash_race.h"
#include "workbench/window_port.h"

namespace quandrel {

class Workbench;

// The Cancel caption in the current language; remainingTypes (>= 0) adds the count of candidate
// types that the type search has not yet ruled out.
WorkInfo FileWorkInfo(const Workbench& bench, int remainingTypes = -1);

// Hashes the file with the workbench's hash manager through the port's long-work operation, the
// engine's progress driving the window's. Throws EOperationCancelled when the user cancelled; the
// last digest is then left as a failed read leaves it.
void HashFileAsLongWork(Workbench& bench, const std::string& path, const WorkInfo& info);

// Hashes the file with each class as one long operation, on all cores, and returns the raw
// digests; the work ends early when `finished` says so (see HashStreamUntil), leaving the types
// still running without a digest. Throws what reading throws, and EOperationCancelled when the
// user cancelled.
std::vector<std::optional<ByteString>> HashFileWithEachAsLongWork(Workbench& bench, const std::string& path,
                                                                  std::span<const THashClass> classes,
                                                                  const WorkInfo& info,
                                                                  const EachFinished& finished);

// Shows and logs that the user cancelled the running operation.
void ReportCancelled(Workbench& bench);

}  // namespace quandrel
