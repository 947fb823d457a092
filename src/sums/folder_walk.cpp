#include "sums/folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quandrel::sums {

namespace {

// A folder entry: its name, and its kind where the folder's file system tells it (DT_UNKNOWN
// otherwise), so that regular files and folders need no stat of their own.
struct Entry {
    std::string Name;
    unsigned char Kind = DT_UNKNOWN;
    bool operator<(const Entry& other) const { return Name < other.Name; }
};

// The entries of a folder, sorted by name; false with errno kept when it cannot be read.
bool ReadNames(const std::string& folder, std::vector<Entry>& names, int& error) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        error = errno;
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.push_back({entry->d_name, entry->d_type});
        }
    }
    error = errno;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return error == 0;
}

}  // namespace

void WalkFolder(const std::string& folder, const std::function<void(const WalkEvent&)>& visit) {
    std::vector<Entry> names;
    int error = 0;
    if (!ReadNames(folder, names, error)) {
        visit({WalkEvent::Kind::Failed, folder, error});
        if (names.empty()) {
            return;
        }
    }
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (Entry& entry : names) {
        const std::string path = prefix + entry.Name;
        entry.Name.clear();
        entry.Name.shrink_to_fit();
        if (entry.Kind == DT_REG) {
            visit({WalkEvent::Kind::File, path, 0});
            continue;
        }
        if (entry.Kind == DT_DIR) {
            WalkFolder(path, visit);
            continue;
        }
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            visit({WalkEvent::Kind::Failed, path, errno});
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            WalkFolder(path, visit);
            continue;
        }
        if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
            visit({WalkEvent::Kind::Failed, path, errno});
            continue;
        }
        visit({S_ISREG(st.st_mode) ? WalkEvent::Kind::File : WalkEvent::Kind::Skipped, path, 0});
    }
}

}  // namespace quandrel::sums
