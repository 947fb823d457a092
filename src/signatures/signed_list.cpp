#include "signatures/signed_list.h"

#include <cstring>
#include <optional>
#include <vector>

#include "signatures/clear_signed.h"
#include "signatures/ed25519_signatures.h"
#include "signatures/key_files.h"
#include "signatures/openpgp.h"
#include "signatures/side_files.h"

namespace quandrel::signatures {

namespace {

// How much of a list is looked at to tell whether it is signed; an unsigned list is read on from
// there, so that a long list never has to be held in memory.
constexpr size_t kPeekBytes = size_t{64} << 10;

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

// A detached signature: its path, and the bytes when they were read already (or why they could
// not be), so that the file verified is the file looked at.
struct DetachedFile {
    std::string Path;
    std::optional<std::string> Bytes;
    std::string Error;
};

// The detached signature to use: the one named, else the first found beside the list.
DetachedFile DetachedSignature(const std::string& path, const SignatureOptions& options) {
    DetachedFile file;
    if (!options.SignatureFile.empty() || path == "-") {
        file.Path = options.SignatureFile;
        if (!file.Path.empty()) {
            file.Bytes = ReadSideFile(file.Path, file.Error);
        }
        return file;
    }
    for (const char* suffix : {".gpg", ".sign", ".asc", ".sig", ".minisig"}) {
        // A clear-signed copy of the list beside it (Node's SHASUMS256.txt.asc) is no detached
        // signature; it is checked when it is itself given as the list.
        std::string error;
        std::optional<std::string> bytes =
            FileExists(path + suffix) ? ReadSideFile(path + suffix, error) : std::nullopt;
        if (bytes && !LooksClearSigned(*bytes)) {
            file.Path = path + suffix;
            file.Bytes = std::move(bytes);
            return file;
        }
    }
    return file;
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
        return FailedVerdict(SignatureFormat::OpenPgp, error);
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
        list.Verdict =
            FailedVerdict(SignatureFormat::OpenPgp, "the clear-signed text is not closed by a signature");
    } else {
        std::string plain;
        list.Verdict = CheckOpenPgp(message.Message, std::nullopt, options, &plain);
        list.Verdict.SignatureFile.clear();
        // The text says it is signed: a signature GnuPG cannot read is no absent one.
        if (list.Verdict.What == Verdict::Kind::None) {
            list.Verdict = FailedVerdict(SignatureFormat::OpenPgp,
                                         "the signature of the clear-signed text cannot be read");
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
    list.Verdict = CheckSignify(signature, signature.Embedded, options);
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

SignedList DetachedList(std::string whole, const DetachedFile& file, const SignatureOptions& options) {
    SignedList list;
    list.Signed = true;
    const std::string& signaturePath = file.Path;
    const std::optional<std::string>& signature = file.Bytes;
    if (!signature) {
        list.Verdict = FailedVerdict(SignatureFormat::None, file.Error);
    } else if (LooksClearSigned(*signature)) {
        list.Verdict = FailedVerdict(SignatureFormat::OpenPgp,
                                     "a clear-signed text is no detached signature; check it as the list");
    } else if (signaturePath.size() > 8 &&
               signaturePath.compare(signaturePath.size() - 8, 8, ".minisig") == 0) {
        list.Verdict = CheckMinisign(*signature, whole, options);
    } else if (LooksLikeKeyFile(*signature)) {
        list.Verdict = signature->find("\ntrusted comment: ") != std::string::npos
                           ? CheckMinisign(*signature, whole, options)
                           : CheckSignifyDetached(*signature, whole, options);
    } else if (!DetachedOpenPgp(*signature)) {
        list.Verdict = FailedVerdict(SignatureFormat::OpenPgp, "not a detached OpenPGP signature");
    } else {
        list.Verdict = CheckOpenPgp(*signature, whole, options, nullptr);
        if (list.Verdict.What == Verdict::Kind::None) {
            list.Verdict = FailedVerdict(SignatureFormat::OpenPgp, "no readable OpenPGP signature");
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
    const DetachedFile detached = DetachedSignature(path, options);
    const std::string& signaturePath = detached.Path;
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
    // Signed: the whole list is held, verified and read from memory. Past the limit it is no list
    // but most likely the download itself named by mistake; nothing of it is read as lines.
    if (more && ReadOn(*stream, bytes, options.SignedListLimit + 1)) {
        SignedList list;
        list.Signed = true;
        const SignatureFormat format = clearSigned ? SignatureFormat::OpenPgp
                                       : embedded  ? SignatureFormat::Signify
                                                   : SignatureFormat::None;
        list.Verdict =
            FailedVerdict(format, "a signed list larger than " +
                                      std::to_string(options.SignedListLimit >> 20) + " MiB is not read");
        list.Verdict.SignatureFile = signaturePath;
        list.Stream = std::make_unique<OwnedMemoryStream>(std::string());
        return list;
    }
    if (clearSigned) {
        return ClearSignedList(bytes, options);
    }
    if (!signaturePath.empty()) {
        return DetachedList(std::move(bytes), detached, options);
    }
    const std::optional<SignifySignature> signature = ReadSignifySignature(bytes);
    if (!signature) {
        SignedList list;
        list.Signed = true;
        list.Verdict = FailedVerdict(SignatureFormat::Signify, "not a signify signature");
        list.Stream = std::make_unique<OwnedMemoryStream>(std::string());
        return list;
    }
    return EmbeddedSignifyList(*signature, options);
}

}  // namespace quandrel::signatures
