// Where ChecksumConfig.ini lives: beside the program for a copy that runs where it was built or
// unpacked; in the user's configuration folder for an installed copy or one whose folder cannot be
// written.
#pragma once

#include <string>

namespace quandrel {

// programFolder and installedFolder end with "/". Returns the folder with a trailing "/"; creates
// the user's folder and copies a readable configuration from the program's folder into it when it
// holds none yet.
std::string ConfigFolder(const std::string& programFolder, const std::string& installedFolder);

// $XDG_CONFIG_HOME/quandrel/, or ~/.config/quandrel/ when it is unset or not absolute.
std::string UserConfigFolder();

}  // namespace quandrel
