// OpenPGP signatures through GPGME (the C API): a clear-signed message, or a detached signature
// (armored or binary) of the list's bytes. The keys are the user's GnuPG keys ($GNUPGHOME, else
// ~/.gnupg), or those of a keyring file as gpgv takes it: imported into a GnuPG home made for the
// one check and removed with everything in it afterwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "signatures/verdict.h"

namespace quandrel::signatures {

struct Keyring {
    std::string Name;   // the file, as given
    std::string Bytes;  // its content; empty for the user's own keys
};

// Checks a clear-signed message (signedText empty) or a detached signature of signedText. For a
// clear-signed message, plain receives the text GnuPG took as signed.
Verdict VerifyOpenPgp(std::string_view signature, std::optional<std::string_view> signedText,
                      const Keyring& keyring, std::string* plain = nullptr);

}  // namespace quandrel::signatures
