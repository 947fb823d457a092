/*
 * Parses the text files of signify and minisign into fixed-size keys, numbers and signatures. Each
 * reader lets Payload consume the comment line and the Base64 line, checks the decoded size and
 * algorithm tag, and only then copies the fields out with Take. The view passed to Payload moves
 * forward as lines are consumed, so whatever follows is still there for the reader. A malformed
 * file gives an empty result with no reason attached.
 */
#include "signatures/key_files.h"

#include <cstring>

namespace quandrel::signatures {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// Splits off the next line (without "\n", and without a "\r" before it); false at the end.
bool NextLine(std::string_view& rest, std::string_view& line) {
    // An empty line in the middle still returns true with an empty `line`; only an exhausted input
    // returns false. "a\n" therefore holds one line, not two.
    if (rest.empty()) {
        return false;
    }
    const size_t feed = rest.find('\n');
    line = rest.substr(0, feed);
    rest = feed == std::string_view::npos ? std::string_view{} : rest.substr(feed + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return true;
}

// The comment line and the Base64 line after it, decoded; the rest stays in `rest`.
std::optional<std::string> Payload(std::string_view& rest, std::string_view prefix = kUntrusted) {
    std::string_view comment;
    std::string_view data;
    // The order matters: each NextLine call moves `rest`, so the comment has to be taken and
    // checked before the data line.
    if (!NextLine(rest, comment) || comment.substr(0, prefix.size()) != prefix || !NextLine(rest, data)) {
        return std::nullopt;
    }
    return DecodeBase64(data);
}

// Returns -1 for anything outside the alphabet, "=" included, so the decoder has to deal with
// padding before it asks.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// Copies N bytes without a bounds check; callers must have checked that `from` holds offset + N
// bytes.
template <size_t N>
void Take(std::array<uint8_t, N>& to, const std::string& from, size_t offset) {
    std::memcpy(to.data(), from.data() + offset, N);
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts only in the last group; an "=" elsewhere reaches Sextet and is refused.
        // "TQ==" has pad 2 and the values 19, 16, 0, 0, so group is 0x4D0000 and one byte, "M",
        // comes out.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            const int value = j >= 4 - static_cast<size_t>(pad) ? 0 : Sextet(text[i + j]);
            if (value < 0) {
                return std::nullopt;
            }
            group = group << 6 | static_cast<uint32_t>(value);
        }
        // The bits past the last byte must be zero: each byte string has exactly one encoding.
        if ((pad == 1 && (group & 0xFF) != 0) || (pad == 2 && (group & 0xFFFF) != 0)) {
            // "TR==" ends here: its group is 0x4D1000, whose low 16 bits are not zero, though its
            // first byte is "M" as well.
            return std::nullopt;
        }
        out.push_back(static_cast<char>(group >> 16));
        if (pad < 2) {
            out.push_back(static_cast<char>(group >> 8 & 0xFF));
        }
        if (pad < 1) {
            out.push_back(static_cast<char>(group & 0xFF));
        }
    }
    return out;
}

bool LooksLikeKeyFile(std::string_view bytes) { return bytes.substr(0, kUntrusted.size()) == kUntrusted; }

std::optional<PublicKey> ReadPublicKey(std::string_view file) {
    std::optional<std::string> data = Payload(file);
    // 42 bytes are the tag (2), the number (8) and the key (32), hence the offsets 2 and 10 below.
    // A signature has 64 bytes in place of the key, 74 in all.
    if (!data || data->size() != 42 || data->compare(0, 2, "Ed") != 0) {
        return std::nullopt;
    }
    PublicKey key;
    Take(key.Number, *data, 2);
    Take(key.Key, *data, 10);
    return key;
}

std::optional<SignifySignature> ReadSignifySignature(std::string_view file) {
    std::optional<std::string> data = Payload(file);
    if (!data || data->size() != 74 || data->compare(0, 2, "Ed") != 0) {
        return std::nullopt;
    }
    SignifySignature signature;
    Take(signature.Number, *data, 2);
    Take(signature.Signature, *data, 10);
    // Payload has moved `file` past its two lines, so this is the remaining text, unchanged. It is
    // a view into the caller's bytes, which must outlive the signature.
    signature.Embedded = file;
    return signature;
}

std::optional<MinisignSignature> ReadMinisignSignature(std::string_view file) {
    std::optional<std::string> data = Payload(file);
    if (!data || data->size() != 74 || (data->compare(0, 2, "Ed") != 0 && data->compare(0, 2, "ED") != 0)) {
        return std::nullopt;
    }
    MinisignSignature signature;
    // The tag is already known to be "Ed" or "ED", so its second letter decides.
    signature.Prehashed = (*data)[1] == 'D';
    Take(signature.Number, *data, 2);
    Take(signature.Signature, *data, 10);
    std::string_view comment;
    std::string_view global;
    if (!NextLine(file, comment) || comment.substr(0, kTrusted.size()) != kTrusted ||
        !NextLine(file, global)) {
        return std::nullopt;
    }
    std::optional<std::string> globalBytes = DecodeBase64(global);
    if (!globalBytes || globalBytes->size() != 64) {
        return std::nullopt;
    }
    signature.TrustedComment = std::string(comment.substr(kTrusted.size()));
    Take(signature.GlobalSignature, *globalBytes, 0);
    return signature;
}

std::string KeyNumberText(const KeyNumber& number) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Runs from the last byte to the first: the bytes 01 02 03 04 05 06 07 08 give
    // "0807060504030201".
    for (size_t i = number.size(); i-- > 0;) {
        text += kHex[number[i] >> 4];
        text += kHex[number[i] & 15];
    }
    return text;
}

}  // namespace quandrel::signatures
