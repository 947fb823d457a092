// Where the keys and the signature of a list come from, when not from the defaults.
#pragma once

#include <cstddef>
#include <string>

namespace quandrel::signatures {

struct SignatureOptions {
    std::string Keyring;        // a GnuPG keyring, or a signify or minisign public key; empty: the defaults
    std::string SignatureFile;  // the signature, instead of one found beside the list
    std::string SystemKeys = "/etc/signify";     // the folder of the installed signify keys
    size_t SignedListLimit = size_t{256} << 20;  // the most of a signed list held in memory
};

}  // namespace quandrel::signatures
