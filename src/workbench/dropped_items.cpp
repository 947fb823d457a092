// Several items dropped onto the main window at once.
#include "sums/list_lookup.h"
#include "workbench/workbench.h"

namespace quandrel {

namespace {

// Whether list is a sums list with a line for file.
bool ListNames(FileAccess& files, const std::string& list, const std::string& file) {
    try {
        std::unique_ptr<TStream> stream = files.OpenForReading(list);
        return sums::FindListEntry(*stream, list, file).Found;
    } catch (const EFileError&) {
        return false;
    }
}

}  // namespace

void Workbench::ItemsDropped(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    if (paths.size() == 1 && m_files.Exists(paths.front())) {
        FileDropped(paths.front());
        return;
    }
    if (paths.size() == 2 && m_files.Exists(paths[0]) && m_files.Exists(paths[1])) {
        for (size_t list = 0; list < 2; ++list) {
            const std::string& file = paths[1 - list];
            if (ListNames(m_files, paths[list], file)) {
                FileDropped(file);
                WithStatus(kLoadingStatus, [&] { return LoadChecksumFile("File", true, paths[list]); });
                return;
            }
        }
    }
    m_port.OpenList(paths);
}

}  // namespace quandrel
