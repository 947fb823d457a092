// Walking a folder for -r: every regular file below it, each folder's entries in byte order of
// their names, a subfolder's files where its name falls. Symbolic links to files are followed,
// links to folders are not (a link back up would never end). Only one folder's names are held
// at each level, so memory follows the largest folder, not the whole tree.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quandrel::sums {

struct WalkEvent {
    enum class Kind { File, Skipped, Failed };
    Kind What;
    std::string Path;  // the folder as given, then the names below it joined with "/"
    int Error = 0;     // errno when a folder cannot be read
};

// Calls visit for every file, every entry that is neither a regular file nor a folder (Skipped)
// and every folder that cannot be read (Failed), in order.
void WalkFolder(const std::string& folder, const std::function<void(const WalkEvent&)>& visit);

}  // namespace quandrel::sums
