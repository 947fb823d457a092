// What checking a list's signature found: one verdict for OpenPGP, signify and minisign alike.
// No signature is no pass: Kind::None is a verdict of its own and never counts as authenticated.
#pragma once

#include <string>

namespace quandrel::signatures {

enum class SignatureFormat { None, OpenPgp, Signify, Minisign };

struct Verdict {
    enum class Kind {
        None,        // no signature in or beside the list
        Good,        // made by Fingerprint, over exactly the text that is read as the list
        Bad,         // the signature does not fit the text: the list was changed or forged
        KeyMissing,  // no public key for Fingerprint here: the list is not authenticated
        KeyExpired,
        KeyRevoked,
        Failed,  // the check could not run (no engine, a malformed signature); Detail says why
    };
    Kind What = Kind::None;
    SignatureFormat Format = SignatureFormat::None;
    std::string SignatureFile;      // where the signature was read from; the list itself when embedded
    std::string Signer;             // the key's user id, or the public key file it came from
    std::string Fingerprint;        // OpenPGP: the full fingerprint; signify, minisign: the key number
    bool Certified = false;         // OpenPGP: the key is valid in the keyring (signed by a trusted key)
    bool FromGivenKeyring = false;  // the key came from --keyring
    std::string TrustedComment;     // minisign: the signed comment
    std::string Detail;             // Failed: what went wrong; Bad: what did not fit
};

// "OpenPGP", "signify" or "minisign".
const char* FormatName(SignatureFormat format);

// A check that could not run, and why.
Verdict FailedVerdict(SignatureFormat format, std::string detail);

// The verdict as one English line for standard error ("Good signature from ...", "BAD signature",
// "no public key ...", "key expired ...", "no signature found"), with what it means for the list.
std::string VerdictLine(const Verdict& verdict);

// Whether the fingerprint or key number (any case, blanks and a leading "0x" ignored) names the
// key that made a good signature.
bool MadeByKey(const Verdict& verdict, const std::string& key);

}  // namespace quandrel::signatures
