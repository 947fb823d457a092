/*
 * Turns the outcome of a signature check into text for the user and answers whether a wanted key
 * made the signature. The checkers fill a Verdict, with FailedVerdict as the short way for checks
 * that could not run; VerdictLine and MadeByKey then only read it. Nothing here does cryptography
 * or keeps state, so the answers are only as good as the fields passed in.
 */
#include "signatures/verdict.h"

#include <cctype>

namespace quandrel::signatures {

namespace {

// Starts with a blank so it can follow the word "signature" directly; empty when no path is set,
// as for a clear-signed list.
std::string Where(const Verdict& v) { return v.SignatureFile.empty() ? "" : " in " + v.SignatureFile; }

constexpr const char* kNotAuthenticated = "; the list is not authenticated";

// Brings a key to one spelling for comparison: "0xab cd" becomes "ABCD". The prefix is looked for
// only at the very start, before blanks are dropped.
std::string Canonical(const std::string& key) {
    std::string out;
    size_t start = key.size() >= 2 && key[0] == '0' && (key[1] == 'x' || key[1] == 'X') ? 2 : 0;
    for (size_t i = start; i < key.size(); ++i) {
        if (key[i] != ' ' && key[i] != '\t') {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(key[i])));
        }
    }
    return out;
}

}  // namespace

const char* FormatName(SignatureFormat format) {
    switch (format) {
        case SignatureFormat::Signify:
            return "signify";
        case SignatureFormat::Minisign:
            return "minisign";
        // None lands here too and reads as OpenPGP.
        default:
            return "OpenPGP";
    }
}

Verdict FailedVerdict(SignatureFormat format, std::string detail) {
    Verdict verdict;
    verdict.What = Verdict::Kind::Failed;
    verdict.Format = format;
    verdict.Detail = std::move(detail);
    return verdict;
}

std::string VerdictLine(const Verdict& v) {
    switch (v.What) {
        case Verdict::Kind::Good: {
            if (v.Format == SignatureFormat::OpenPgp) {
                std::string line = "Good signature from \"" + v.Signer + "\" (key " + v.Fingerprint;
                // A given keyring is reported before Certified is looked at; each ending closes
                // the parenthesis opened above.
                if (v.FromGivenKeyring) {
                    return line + ", from the keyring given with --keyring)";
                }
                return line + (v.Certified ? ", certified in your keyring)"
                                           : ", present in your keyring but not certified)");
            }
            std::string line = "Good signature from key " + v.Fingerprint + " (" + FormatName(v.Format) +
                               ", " + v.Signer + ")";
            if (v.Format == SignatureFormat::Minisign) {
                line += ", trusted comment: " + v.TrustedComment;
            }
            return line;
        }
        case Verdict::Kind::Bad:
            return "BAD signature" + Where(v) + (v.Detail.empty() ? "" : " (" + v.Detail + ")") +
                   ": no file of this list is checked";
        case Verdict::Kind::KeyMissing:
            return "no public key " + v.Fingerprint + " for the " + FormatName(v.Format) + " signature" +
                   Where(v) + kNotAuthenticated +
                   (v.Format == SignatureFormat::OpenPgp
                        ? "; import it with: gpg --recv-keys " + v.Fingerprint
                        : "; name the publisher's key with --keyring KEY.pub");
        case Verdict::Kind::KeyExpired:
            return "key expired " + v.Fingerprint + " (signature" + Where(v) + ")" + kNotAuthenticated;
        case Verdict::Kind::KeyRevoked:
            return "key revoked " + v.Fingerprint + " (signature" + Where(v) + ")" + kNotAuthenticated;
        case Verdict::Kind::Failed:
            return "signature" + Where(v) + " cannot be checked: " + v.Detail + kNotAuthenticated;
        case Verdict::Kind::None:
            break;
    }
    // Only None gets here, by its break. The std::string is needed because two C strings cannot be
    // added.
    return std::string("no signature found") + kNotAuthenticated;
}

// Compares whole keys, so a shortened key ID does not match a full fingerprint. A key of blanks or
// a bare "0x" becomes empty and is refused, or it would equal an empty Fingerprint.
bool MadeByKey(const Verdict& verdict, const std::string& key) {
    const std::string wanted = Canonical(key);
    return verdict.What == Verdict::Kind::Good && !wanted.empty() && Canonical(verdict.Fingerprint) == wanted;
}

}  // namespace quandrel::signatures
