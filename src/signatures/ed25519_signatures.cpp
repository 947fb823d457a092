/*
 * Turns signify and minisign signatures into verdicts. The public functions parse or receive a
 * signature and pass its number, bytes and message to CheckEd25519, which gets a key from FindKey
 * and has VerifyEd25519 do the maths. Minisign goes through that path twice, first for the list or
 * its BLAKE2b-512, then for the signature joined with the trusted comment, and is Good only if
 * both pass. No state is kept between calls, so each check reads its key file anew.
 */
#include "signatures/ed25519_signatures.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "hash/openssl_digests.h"
#include "signatures/side_files.h"

namespace quandrel::signatures {

namespace {

// Has three outcomes: Key is set, Error is set, or neither is, which means that no key was found
// and becomes KeyMissing rather than a failure.
struct FoundKey {
    std::optional<PublicKey> Key;
    std::string Name;
    std::string Error;
};

// The signify or minisign key: the one given, or for signify an installed one of that number.
FoundKey FindKey(const SignatureOptions& options, const KeyNumber& number, bool lookInSystemKeys) {
    FoundKey found;
    // A given keyring decides alone: if it cannot be read or parsed, the search ends with an error
    // and the system's folder is not tried. Its key number is not compared here but in
    // CheckEd25519.
    if (!options.Keyring.empty()) {
        found.Name = options.Keyring;
        std::optional<std::string> bytes = ReadSideFile(options.Keyring, found.Error);
        if (bytes) {
            found.Key = ReadPublicKey(*bytes);
            if (!found.Key) {
                found.Error = options.Keyring + " is no signify or minisign public key";
            }
        }
        return found;
    }
    if (!lookInSystemKeys) {
        return found;
    }
    DIR* folder = ::opendir(options.SystemKeys.c_str());
    // A folder that cannot be opened counts as one without keys, so no error is set.
    if (folder == nullptr) {
        return found;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // The size test leaves out a file called just ".pub".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pub") == 0) {
            names.push_back(options.SystemKeys + "/" + name);
        }
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());  // the same key wins, whatever order the folder lists
    for (const std::string& name : names) {
        // Installed files that cannot be read or parsed are passed over, so a stray one does not
        // end the search.
        std::string ignored;
        std::optional<std::string> bytes = ReadSideFile(name, ignored);
        std::optional<PublicKey> key = bytes ? ReadPublicKey(*bytes) : std::nullopt;
        if (key && key->Number == number) {
            found.Key = key;
            found.Name = name;
            break;
        }
    }
    return found;
}

// Checks an Ed25519 signature under the key of its number; Good still needs the caller's own
// further checks (minisign's trusted comment).
Verdict CheckEd25519(SignatureFormat format, const KeyNumber& number, const Ed25519Signature& signature,
                     std::string_view message, const SignatureOptions& options) {
    // Only signify may fall back on the system's folder; minisign without a keyring ends as
    // KeyMissing.
    const FoundKey found = FindKey(options, number, format == SignatureFormat::Signify);
    // Comes before the test for a missing key, since Key is empty after an error too and the
    // reason would be lost.
    if (!found.Error.empty()) {
        return FailedVerdict(format, found.Error);
    }
    Verdict verdict;
    verdict.Format = format;
    verdict.Fingerprint = KeyNumberText(number);
    // A key of another number is not the signer's: its key is missing, whatever the maths says.
    if (!found.Key || found.Key->Number != number) {
        verdict.What = Verdict::Kind::KeyMissing;
        return verdict;
    }
    std::string error;
    const std::optional<bool> fits = VerifyEd25519(found.Key->Key, signature, message, error);
    // An empty result means the check could not be made, which must not be reported as a bad
    // signature.
    if (!fits) {
        return FailedVerdict(format, error);
    }
    verdict.What = *fits ? Verdict::Kind::Good : Verdict::Kind::Bad;
    verdict.Signer = found.Name;
    verdict.FromGivenKeyring = !options.Keyring.empty();
    verdict.Certified = true;  // a key the user named or installed
    return verdict;
}

std::string Blake2b512(std::string_view bytes) {
    std::unique_ptr<THash> hash = ClassOf<THash_BLAKE2b512>().Create();
    hash->Reset();
    // Update takes its length as an int32_t, so the input goes in pieces of 2^30 bytes, below that
    // type's limit of 2^31 - 1. An input of 2.5 GiB takes three calls, of 1, 1 and 0.5 GiB.
    constexpr size_t kPiece = size_t{1} << 30;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        hash->Update(bytes.data() + at, static_cast<int32_t>(std::min(kPiece, bytes.size() - at)));
    }
    hash->Finish();
    return std::string(reinterpret_cast<const char*>(hash->DigestBytes()), 64);
}

}  // namespace

Verdict CheckMinisign(std::string_view signatureFile, std::string_view list,
                      const SignatureOptions& options) {
    const std::optional<MinisignSignature> signature = ReadMinisignSignature(signatureFile);
    if (!signature) {
        return FailedVerdict(SignatureFormat::Minisign, "not a minisign signature");
    }
    // Kept in a variable of its own because the message passed below is only a view of it.
    const std::string prehash = signature->Prehashed ? Blake2b512(list) : std::string();
    Verdict verdict = CheckEd25519(SignatureFormat::Minisign, signature->Number, signature->Signature,
                                   signature->Prehashed ? std::string_view(prehash) : list, options);
    // Returning here leaves TrustedComment unset when the first signature did not pass.
    if (verdict.What != Verdict::Kind::Good) {
        return verdict;
    }
    // The trusted comment is signed together with the signature: a changed comment is a forgery.
    const std::string global =
        std::string(reinterpret_cast<const char*>(signature->Signature.data()), signature->Signature.size()) +
        signature->TrustedComment;
    // This verdict replaces the first one. The signed bytes are the 64 of the raw signature and
    // then the comment without its "trusted comment: " prefix.
    verdict = CheckEd25519(SignatureFormat::Minisign, signature->Number, signature->GlobalSignature, global,
                           options);
    if (verdict.What == Verdict::Kind::Bad) {
        verdict.Detail = "the trusted comment was changed";
    }
    verdict.TrustedComment = signature->TrustedComment;
    return verdict;
}

Verdict CheckSignifyDetached(std::string_view signatureFile, std::string_view list,
                             const SignatureOptions& options) {
    const std::optional<SignifySignature> signature = ReadSignifySignature(signatureFile);
    // A file with embedded text signs that text and not the list, so it is refused here.
    if (!signature || !signature->Embedded.empty()) {
        return FailedVerdict(SignatureFormat::Signify, "not a detached signify signature");
    }
    return CheckEd25519(SignatureFormat::Signify, signature->Number, signature->Signature, list, options);
}

Verdict CheckSignify(const SignifySignature& signature, std::string_view message,
                     const SignatureOptions& options) {
    return CheckEd25519(SignatureFormat::Signify, signature.Number, signature.Signature, message, options);
}

}  // namespace quandrel::signatures
