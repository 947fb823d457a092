/*
 * Picks the configuration folder: a writable program folder unless it is the installed one, else
 * the user's folder, filled once from the program's copy.
 */
#include "app/config_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quandrel {

namespace fs = std::filesystem;

std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    // base is never empty here: it starts with "/" or ends with "/.config". Both /cfg and /cfg/
    // give /cfg/quandrel/.
    if (base.back() != '/') {
        base += '/';
    }
    return base + "quandrel/";
}

std::string ConfigFolder(const std::string& programFolder, const std::string& installedFolder) {
    const bool installed = fs::path(programFolder) == fs::path(installedFolder);
    if (!installed && ::access(programFolder.c_str(), W_OK) == 0) {
        return programFolder;
    }
    const std::string folder = UserConfigFolder();
    const std::string name = "ChecksumConfig.ini";
    // Failures are dropped, so the folder is returned even when it could not be created or filled.
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    if (!fs::exists(folder + name, ignored) && ::access((programFolder + name).c_str(), R_OK) == 0) {
        fs::copy_file(programFolder + name, folder + name, ignored);
    }
    return folder;
}

}  // namespace quandrel
