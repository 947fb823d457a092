#include "signatures/signed_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "hash/openssl_digests.h"
#include "signatures/clear_signed.h"
#include "signatures/key_files.h"
#include "signatures/openpgp.h"

namespace quandrel::signatures {

namespace {

// How much of a list is looked at to tell whether it is signed; an unsigned list is read on from
// there, so that a long list never has to be held in memory.
constexpr size_t kPeekBytes = size_t{64} << 10;
// Signatures and keys are small; a keyring of many keys stays well below this.
constexpr size_t kSideFileLimit = size_t{64} << 20;

// The bytes already looked at, then the rest of the stream.
class PrefixedStream final : public TStream {
public:
    PrefixedStream(std::string head, std::unique_ptr<TStream> rest)
        : m_head(std::move(head)), m_rest(std::move(rest)) {}
    int64_t Size() override { return m_rest->Size(); }
    void SeekToStart() override {
        m_rest->SeekToStart();
        m_head.clear();
    }
    int64_t Read(uint8_t* buffer, int64_t count) override {
        if (m_position < m_head.size()) {
            const size_t n = std::min(static_cast<size_t>(count), m_head.size() - m_position);
            std::memcpy(buffer, m_head.data() + m_position, n);
            m_position += n;
            return static_cast<int64_t>(n);
        }
        return m_rest->Read(buffer, count);
    }

private:
    std::string m_head;
    size_t m_position = 0;
    std::unique_ptr<TStream> m_rest;
};

// Reads up to limit bytes more from the stream onto bytes; false when the stream ended first.
bool ReadOn(TStream& stream, std::string& bytes, size_t limit) {
    uint8_t block[16384];
    while (bytes.size() < limit) {
        const int64_t n =
            stream.Read(block, static_cast<int64_t>(std::min(sizeof block, limit - bytes.size())));
        if (n <= 0) {
            return false;
        }
        bytes.append(reinterpret_cast<const char*>(block), static_cast<size_t>(n));
    }
    return true;
}

// A signature or key file, whole; the reason when it cannot be read.
std::optional<std::string> ReadSideFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    char block[16384];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.append(block, static_cast<size_t>(n));
        if (bytes.size() > kSideFileLimit) {
            error = path + " is too large for a signature or a key";
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

Verdict Failed(SignatureFormat format, std::string detail) {
    Verdict verdict;
    verdict.What = Verdict::Kind::Failed;
    verdict.Format = format;
    verdict.Detail = std::move(detail);
    return verdict;
}

struct FoundKey {
    std::optional<PublicKey> Key;
    std::string Name;
    std::string Error;
};

// The signify or minisign key: the one given, or for signify an installed one of that number.
FoundKey FindKey(const SignatureOptions& options, const KeyNumber& number, bool lookInSystemKeys) {
    FoundKey found;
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
    if (folder == nullptr) {
        return found;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pub") == 0) {
            names.push_back(options.SystemKeys + "/" + name);
        }
    }
    ::closedir(folder);
    for (const std::string& name : names) {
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
    const FoundKey found = FindKey(options, number, format == SignatureFormat::Signify);
    if (!found.Error.empty()) {
        return Failed(format, found.Error);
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
    if (!fits) {
        return Failed(format, error);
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
    constexpr size_t kPiece = size_t{1} << 30;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        hash->Update(bytes.data() + at, static_cast<int32_t>(std::min(kPiece, bytes.size() - at)));
    }
    hash->Finish();
    return std::string(reinterpret_cast<const char*>(hash->DigestBytes()), 64);
}

Verdict CheckMinisign(std::string_view signatureFile, std::string_view list,
                      const SignatureOptions& options) {
    const std::optional<MinisignSignature> signature = ReadMinisignSignature(signatureFile);
    if (!signature) {
        return Failed(SignatureFormat::Minisign, "not a minisign signature");
    }
    const std::string prehash = signature->Prehashed ? Blake2b512(list) : std::string();
    Verdict verdict = CheckEd25519(SignatureFormat::Minisign, signature->Number, signature->Signature,
                                   signature->Prehashed ? std::string_view(prehash) : list, options);
    if (verdict.What != Verdict::Kind::Good) {
        return verdict;
    }
    // The trusted comment is signed together with the signature: a changed comment is a forgery.
    const std::string global =
        std::string(reinterpret_cast<const char*>(signature->Signature.data()), signature->Signature.size()) +
        signature->TrustedComment;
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
    if (!signature || !signature->Embedded.empty()) {
        return Failed(SignatureFormat::Signify, "not a detached signify signature");
    }
    return CheckEd25519(SignatureFormat::Signify, signature->Number, signature->Signature, list, options);
}

// The detached signature to use: the one named, else the first found beside the list.
std::string DetachedSignature(const std::string& path, const SignatureOptions& options) {
    if (!options.SignatureFile.empty() || path == "-") {
        return options.SignatureFile;
    }
    for (const char* suffix : {".gpg", ".sign", ".asc", ".sig", ".minisig"}) {
        // A clear-signed copy of the list beside it (Node's SHASUMS256.txt.asc) is no detached
        // signature; it is checked when it is itself given as the list.
        std::string ignored;
        const std::optional<std::string> head =
            FileExists(path + suffix) ? ReadSideFile(path + suffix, ignored) : std::nullopt;
        if (head && !LooksClearSigned(*head)) {
            return path + suffix;
        }
    }
    return "";
}

std::optional<Keyring> OpenPgpKeys(const SignatureOptions& options, std::string& error) {
    Keyring keyring;
    if (!options.Keyring.empty()) {
        std::optional<std::string> bytes = ReadSideFile(options.Keyring, error);
        if (!bytes) {
            return std::nullopt;
        }
        keyring.Name = options.Keyring;
        keyring.Bytes = std::move(*bytes);
    }
    return keyring;
}

Verdict CheckOpenPgp(std::string_view signature, std::optional<std::string_view> signedText,
                     const SignatureOptions& options, std::string* plain) {
    std::string error;
    const std::optional<Keyring> keyring = OpenPgpKeys(options, error);
    if (!keyring) {
        return Failed(SignatureFormat::OpenPgp, error);
    }
    return VerifyOpenPgp(signature, signedText, *keyring, plain);
}

// The text as GnuPG hands it back, in the form ReadClearSigned gives: lines without trailing
// blanks, each ended by a line feed.
std::string Normalized(std::string_view text) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        out.append(line).push_back('\n');
        start = end == std::string_view::npos ? text.size() : end + 1;
    }
    return out;
}

SignedList ClearSignedList(const std::string& whole, const SignatureOptions& options) {
    SignedList list;
    list.Signed = true;
    ClearSigned message = ReadClearSigned(whole);
    list.OutsideLines = message.OutsideLines;
    if (!message.Closed) {
        list.Verdict = Failed(SignatureFormat::OpenPgp, "the clear-signed text is not closed by a signature");
    } else {
        std::string plain;
        list.Verdict = CheckOpenPgp(message.Message, std::nullopt, options, &plain);
        list.Verdict.SignatureFile.clear();
        // The text says it is signed: a signature GnuPG cannot read is no absent one.
        if (list.Verdict.What == Verdict::Kind::None) {
            list.Verdict =
                Failed(SignatureFormat::OpenPgp, "the signature of the clear-signed text cannot be read");
        }
        // What GnuPG verified must be what is read: any difference in how the two read the
        // message makes the signature worthless for this list.
        if (list.Verdict.What == Verdict::Kind::Good && Normalized(plain) != message.Text) {
            list.Verdict.What = Verdict::Kind::Bad;
            list.Verdict.Detail = "the signed text is not the text read as the list";
        }
    }
    list.Stream = std::make_unique<OwnedMemoryStream>(std::move(message.Text));
    return list;
}

SignedList EmbeddedSignifyList(const SignifySignature& signature, const SignatureOptions& options) {
    SignedList list;
    list.Signed = true;
    list.Verdict = CheckEd25519(SignatureFormat::Signify, signature.Number, signature.Signature,
                                signature.Embedded, options);
    list.Stream = std::make_unique<OwnedMemoryStream>(std::string(signature.Embedded));
    return list;
}

// Whether the bytes begin as a detached OpenPGP signature: its armor, or a signature packet (tag 2
// in the old or the new packet format). A signed message that carries its own text would verify
// that text, not the list.
bool DetachedOpenPgp(std::string_view signature) {
    if (signature.substr(0, 29) == "-----BEGIN PGP SIGNATURE-----") {
        return true;
    }
    const uint8_t first = signature.empty() ? 0 : static_cast<uint8_t>(signature[0]);
    return (first & 0xFC) == 0x88 || first == 0xC2;
}

SignedList DetachedList(std::string whole, const std::string& signaturePath,
                        const SignatureOptions& options) {
    SignedList list;
    list.Signed = true;
    std::string error;
    const std::optional<std::string> signature = ReadSideFile(signaturePath, error);
    if (!signature) {
        list.Verdict = Failed(SignatureFormat::None, error);
    } else if (LooksClearSigned(*signature)) {
        list.Verdict = Failed(SignatureFormat::OpenPgp,
                              "a clear-signed text is no detached signature; check it as the list");
    } else if (signaturePath.size() > 8 &&
               signaturePath.compare(signaturePath.size() - 8, 8, ".minisig") == 0) {
        list.Verdict = CheckMinisign(*signature, whole, options);
    } else if (LooksLikeKeyFile(*signature)) {
        list.Verdict = signature->find("\ntrusted comment: ") != std::string::npos
                           ? CheckMinisign(*signature, whole, options)
                           : CheckSignifyDetached(*signature, whole, options);
    } else if (!DetachedOpenPgp(*signature)) {
        list.Verdict = Failed(SignatureFormat::OpenPgp, "not a detached OpenPGP signature");
    } else {
        list.Verdict = CheckOpenPgp(*signature, whole, options, nullptr);
        if (list.Verdict.What == Verdict::Kind::None) {
            list.Verdict = Failed(SignatureFormat::OpenPgp, "no readable OpenPGP signature");
        }
    }
    list.Verdict.SignatureFile = signaturePath;
    list.Stream = std::make_unique<OwnedMemoryStream>(std::move(whole));
    return list;
}

}  // namespace

SignedList OpenSignedList(const std::string& path, std::unique_ptr<TStream> stream,
                          const SignatureOptions& options) {
    std::string bytes;
    const bool more = ReadOn(*stream, bytes, kPeekBytes);
    const std::string signaturePath = DetachedSignature(path, options);
    const bool clearSigned = LooksClearSigned(bytes);
    std::optional<SignifySignature> embedded;
    if (!clearSigned && signaturePath.empty() && LooksLikeKeyFile(bytes)) {
        embedded = ReadSignifySignature(bytes);
    }
    if (!clearSigned && signaturePath.empty() && !embedded) {
        SignedList list;
        list.Stream = std::make_unique<PrefixedStream>(std::move(bytes), std::move(stream));
        return list;
    }
    // Signed: the whole list is held, verified and read from memory.
    if (more) {
        ReadOn(*stream, bytes, SIZE_MAX);
    }
    if (clearSigned) {
        return ClearSignedList(bytes, options);
    }
    if (!signaturePath.empty()) {
        return DetachedList(std::move(bytes), signaturePath, options);
    }
    const std::optional<SignifySignature> signature = ReadSignifySignature(bytes);
    if (!signature) {
        SignedList list;
        list.Signed = true;
        list.Verdict = Failed(SignatureFormat::Signify, "not a signify signature");
        list.Stream = std::make_unique<OwnedMemoryStream>(std::string());
        return list;
    }
    return EmbeddedSignifyList(*signature, options);
}

}  // namespace quandrel::signatures
