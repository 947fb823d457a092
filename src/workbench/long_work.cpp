#include "workbench/long_work.h"

#include "workbench/workbench.h"

namespace quandrel {

WorkInfo FileWorkInfo(const Workbench& bench, int remainingTypes) {
    const bool german = bench.Config.German;
    WorkInfo info;
    info.CancelCaption = german ? "Abbrechen" : "Cancel";
    info.RemainingTypes = remainingTypes;
    if (remainingTypes >= 0) {
        const std::string count = std::to_string(remainingTypes);
        info.Detail = german ? "noch " + count + " Verfahren" : count + " types left";
    }
    return info;
}

void HashFileAsLongWork(Workbench& bench, const std::string& path, const WorkInfo& info) {
    THashManager& manager = bench.hm1;
    bench.Port().RunLongWork(
        [&manager, &path](WorkProgress& progress) {
            const TProgressEvent before = manager.OnProgress;
            manager.OnProgress = [&progress](const void* /*sender*/, int64_t current, int64_t maximal) {
                progress.Report(current, maximal);
            };
            try {
                manager.HashFile(path);
            } catch (...) {
                manager.OnProgress = before;
                throw;
            }
            manager.OnProgress = before;
        },
        info);
}

void ReportCancelled(Workbench& bench) {
    bench.ShowStatus("Vorgang wurde abgebrochen", "Operation cancelled");
    bench.WriteErrorLog("other", "operation cancelled by the user");
}

}  // namespace quandrel
