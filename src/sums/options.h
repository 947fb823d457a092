// The options of the GNU-style command line, read the way getopt reads them: short options may
// be grouped ("-cw"), an option's argument may be attached ("-asha256", "--algorithm=md5"), and
// "--" ends the options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hash/hash.h"
#include "signatures/signed_list.h"

namespace quandrel::sums {

struct SumsOptions {
    std::vector<THashClass> Classes;  // from -a, in the order given, at the length of -l
    std::string Length;               // -l as given: bits for BLAKE2b, bytes for BLAKE3; empty: none
    bool Check = false;
    bool Tag = false;
    bool Binary = false;
    bool Recursive = false;
    bool Zero = false;
    bool Quiet = false;
    bool Status = false;
    bool IgnoreMissing = false;
    bool Strict = false;
    bool Warn = false;
    bool Help = false;
    bool Version = false;
    // Signed lists: anything but a good signature (by Key, when given) fails the list.
    bool RequireSignature = false;
    std::string Key;
    signatures::SignatureOptions Signature;
    std::vector<std::string> Operands;  // files, folders or lists
};

// Whether the first argument chooses the GNU-style command line.
bool IsSumsOption(const std::string& argument);

// The options, or the message that says what is wrong with them.
struct ParsedOptions {
    SumsOptions Options;
    std::string Error;  // empty when the command line is valid
};
ParsedOptions ParseSumsOptions(const std::vector<std::string>& arguments);

}  // namespace quandrel::sums
