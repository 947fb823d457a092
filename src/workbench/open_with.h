// "Open with Quandrel": the files a desktop or a file manager hands over (quandrel --open FILE...)
// become the command line that opens the right window. The -keyword: command line keeps its meaning
// for several file items, so the desktop has an option of its own.
#pragma once

#include <string>
#include <vector>

#include "workbench/file_access.h"

namespace quandrel {

inline constexpr char kOpenOption[] = "--open";
// The first argument that opens the list window on the files, folders and sums lists after it.
inline constexpr char kListOption[] = "--list";
inline constexpr char kOpenTypeOption[] = "--type=";

// What an opened path is, by its name and, for a checksum file, by its first bytes.
enum class OpenedKind {
    DataFile,      // a file to hash (also a missing one: the main window says that it is missing)
    ChecksumFile,  // a .chksum name, or an INI file with an [Info] section
    SumsList,      // a name that sums lists have (SHA256SUMS, x.md5, x.sfv, ...)
    Folder,
};
OpenedKind KindOfOpened(const std::string& path, FileAccess& files);

// The program's command line for what follows --open: [--type=TYPE] [--] PATH... (absolute, or
// relative to currentFolder, which ends with "/"). No path opens the empty window; one data file
// selects it in the main window (and with a type creates its checksum, -mode:TYPE); one checksum
// file loads it (-load:); a sums list, a folder or several paths open the list window
// (--list PATH...).
std::vector<std::string> OpenWithArguments(const std::vector<std::string>& arguments, FileAccess& files,
                                           const std::string& currentFolder);

}  // namespace quandrel
