/*
 * Runs the hashing of a file inside the window port's long-work operation, so that the engine's
 * progress callbacks drive the progress object the port hands in. One path uses the workbench's
 * shared hash manager and skips the reading when a digest for the same file identity and hash
 * class is remembered. The other hashes one stream with several classes and returns the digests
 * without touching that manager. Both open the file inside the work itself.
 */
#include "workbench/long_work.h"

#include "hash/hash_each.h"
#include "hash/hash_race.h"
#include "workbench/workbench.h"

namespace quandrel {

WorkInfo FileWorkInfo(const Workbench& bench, int remainingTypes) {
    WorkInfo info;
    info.CancelCaption = bench.Text(MessageId::CancelCaption);
    info.RemainingTypes = remainingTypes;
    // A negative count leaves Detail as constructed; 0 takes the plural text, as 2 or more do.
    if (remainingTypes >= 0) {
        info.Detail = bench.Text(remainingTypes == 1 ? MessageId::OneTypeLeft : MessageId::TypesLeft,
                                 {std::to_string(remainingTypes)});
    }
    return info;
}

void HashFileAsLongWork(Workbench& bench, const std::string& path, const WorkInfo& info) {
    THashManager& manager = bench.HashManager();
    FileAccess& files = bench.Files();
    // Taken before the file is opened: a write during the hashing changes it, so that the digest
    // is not used again.
    DigestReuse& reuse = bench.Reuse();
    const std::optional<FileIdentity> identity = reuse.Active() ? files.Identify(path) : std::nullopt;
    if (identity) {
        // A hit needs the same identity and the manager's current hash class. The manager then
        // adopts the digest, and the long operation never starts.
        if (const ByteString* digest = reuse.Find(*identity, manager.HashClass())) {
            manager.AdoptDigest(*digest);
            return;
        }
    }
    bench.Port().RunLongWork(
        [&manager, &files, &path](WorkProgress& progress) {
            // The manager outlives this work, while the new handler refers to the progress object
            // of this one call. The old handler therefore has to return on both ways out, or a
            // later hash would report through a dangling reference.
            const TProgressEvent before = manager.OnProgress;
            manager.OnProgress = [&progress](const void* /*sender*/, int64_t current, int64_t maximal) {
                progress.Report(current, maximal);
            };
            try {
                std::unique_ptr<TStream> file = files.OpenForReading(path);
                manager.HashStream(*file);
            } catch (...) {
                manager.OnProgress = before;
                throw;
            }
            manager.OnProgress = before;
        },
        info);
    // A cancelled run leaves by its exception before this point, so only the digest of a completed
    // read is remembered.
    if (identity) {
        reuse.Remember(*identity, manager.HashClass(), manager.LastDigest());
    }
}

std::vector<std::optional<ByteString>> HashFileWithEachAsLongWork(Workbench& bench, const std::string& path,
                                                                  std::span<const THashClass> classes,
                                                                  const WorkInfo& info,
                                                                  const EachFinished& finished) {
    std::vector<std::optional<ByteString>> digests;
    FileAccess& files = bench.Files();
    bench.Port().RunLongWork(
        [&](WorkProgress& progress) {
            std::unique_ptr<TStream> file = files.OpenForReading(path);
            digests = HashStreamUntil(
                *file, file->Size(), classes, HashThreadCount(),
                [&progress](int64_t current, int64_t maximal) { progress.Report(current, maximal); },
                finished,
                [&bench, &progress](int running) {
                    // Called with the number of classes still running; at 1 the detail changes to
                    // the singular text.
                    progress.ReportDetail(FileWorkInfo(bench, running).Detail);
                });
        },
        info);
    return digests;
}

void ReportCancelled(Workbench& bench) {
    bench.ShowStatus(MessageId::OperationCancelled);
    bench.WriteErrorLog("other", "operation cancelled by the user");
}

}  // namespace quandrel
