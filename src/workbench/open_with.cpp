/*
 * Turns the paths a desktop hands over into the program's own command line. The arguments are
 * first split into an optional type and a list of absolute paths; a single path is then classified
 * by what it is on disk, by its name and last by its content. That kind picks the main window or
 * the list window, and several paths go to the list window without being classified.
 */
#include "workbench/open_with.h"

#include <cstring>
#include <filesystem>

#include "sums/list_types.h"
#include "workbench/ini_store.h"

namespace quandrel {

namespace {

// An [Info] section stands at the top of a checksum file; a data file is never read further.
constexpr size_t kProbeBytes = size_t{64} << 10;

// The suffix must be given in lower case, since only the text's ASCII letters are folded:
// "A.CHKSUM" matches ".chksum".
bool EndsWithIgnoringCase(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    const std::string tail = text.substr(text.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

std::string Absolute(const std::string& path, const std::string& currentFolder) {
    return path.empty() || path[0] == '/' ? path : currentFolder + path;
}

}  // namespace

OpenedKind KindOfOpened(const std::string& path, FileAccess& files) {
    // With the error code, a path that is missing or cannot be examined counts as no folder
    // instead of throwing, and the checks by name go on.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return OpenedKind::Folder;
    }
    if (EndsWithIgnoringCase(path, ".chksum")) {
        return OpenedKind::ChecksumFile;
    }
    const sums::ListNameHint hint = sums::HintOfListName(path);
    if (hint.Class != nullptr || hint.Sfv) {
        return OpenedKind::SumsList;
    }
    // The cheaper name checks come first, so the file is read only when its name tells nothing.
    const FileText probe = files.Read(path, kProbeBytes);
    if (probe.Found && IniFile(probe.Bytes).HasSection("Info")) {
        return OpenedKind::ChecksumFile;
    }
    return OpenedKind::DataFile;
}

std::vector<std::string> OpenWithArguments(const std::vector<std::string>& arguments, FileAccess& files,
                                           const std::string& currentFolder) {
    std::string type;
    std::vector<std::string> absolute;
    bool options = true;
    for (const std::string& argument : arguments) {
        // Only the first "--" ends the options. After it, "--type=x" or another "--" is taken as a
        // relative path.
        if (options && argument == "--") {
            options = false;
        } else if (options && argument.starts_with(kOpenTypeOption)) {
            type = argument.substr(std::strlen(kOpenTypeOption));
        } else if (!argument.empty()) {
            absolute.push_back(Absolute(argument, currentFolder));
        }
    }
    if (absolute.empty()) {
        return {};
    }
    if (absolute.size() == 1) {
        switch (KindOfOpened(absolute.front(), files)) {
            // The type matters only here; for the other kinds and for several paths it is dropped.
            case OpenedKind::DataFile:
                if (!type.empty()) {
                    absolute.push_back("-mode:" + type);
                }
                return absolute;
            case OpenedKind::ChecksumFile:
                return {"-load:" + absolute.front()};
            case OpenedKind::SumsList:
            case OpenedKind::Folder:
                break;
        }
    }
    absolute.insert(absolute.begin(), kListOption);
    return absolute;
}

}  // namespace quandrel
