// Where ChecksumConfig.ini lives, and how its Booleans read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quandrel {

// What the choice of the configuration's folder depends on.
struct ConfigFolderFacts {
    std::string XdgConfigHome;  // $XDG_CONFIG_HOME, empty when unset
    std::string Home;           // the user's home folder, empty when unknown
    bool ProgramFolderWritable = false;
};

// The folder of ChecksumConfig.ini, with a trailing "/". A copy that runs where it was built or
// unpacked keeps its configuration beside the program; an installed copy, or one whose folder the
// user cannot write, keeps it in $XDG_CONFIG_HOME/quandrel/ (by default ~/.config/quandrel/).
std::string ResolveConfigFolder(const std::string& programPath, bool installed,
                                const ConfigFolderFacts& facts);
// The same with the facts of the running process.
std::string ResolveConfigFolder(const std::string& programPath, bool installed);

// An integer as the configuration writes it: decimal, or hexadecimal after "$" or "0x"; nothing
// when the text is not such a number or does not fit into 32 bits.
std::optional<int32_t> ParseConfigInteger(std::string_view text);

}  // namespace quandrel
