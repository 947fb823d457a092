// Hashing a file as a long operation of the window: with progress, and cancellable by the user.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "hash/hash.h"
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

// Reads the file once as one long operation and returns its raw digest with each class, on all
// cores. Throws what reading throws, and EOperationCancelled when the user cancelled.
std::vector<ByteString> HashFileWithEachAsLongWork(Workbench& bench, const std::string& path,
                                                   std::span<const THashClass> classes, const WorkInfo& info);

// Shows and logs that the user cancelled the running operation.
void ReportCancelled(Workbench& bench);

}  // namespace quandrel
