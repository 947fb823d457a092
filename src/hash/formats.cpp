/*
 * Converts raw digest bytes to text and back through stateless format objects chosen by numeric
 * id. EncodeDigest and DecodeDigest look the id up in a shared list, let the format validate the
 * input and then hand it over for conversion. The lowercase hexadecimal and XX formats reuse the
 * code of their base classes and replace the alphabet, which those methods fetch through a virtual
 * call. Registration changes the list without a lock, so it has to be finished before other
 * threads look formats up.
 */
#include "hash/formats.h"

#include <algorithm>
#include <vector>

namespace quandrel {

namespace {

using namespace std::string_view_literals;

// Order matters: Encode indexes the first 16 characters by value, while the tail serves Validate
// alone.
constexpr std::string_view kHexAlphabet = "0123456789ABCDEFX$ abcdefhHx()[]{},;:-_/\\*+\"'\t\n\r"sv;
constexpr std::string_view kHexLowerAlphabet = "0123456789abcdefX$ ABCDEFhHx()[]{},;:-_/\\*+\"'\t\n\r"sv;
// Positions 0..63 are the digit values and position 64 is the pad '='; what follows passes
// Validate and is dropped by Decode.
constexpr std::string_view kMime64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= $()[]{},;:-_\\*\"'\t\n\r"sv;
// Zero is written as a backquote. The space stands behind the 64 data characters, so it is a
// filler to skip and not a digit.
constexpr std::string_view kUUAlphabet =
    "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ \t\n\r"sv;
constexpr std::string_view kXXAlphabet =
    "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz \"()[]'\t\n\r"sv;

// Catches a character lost or added while editing the escaped literals, which would shift
// positions; it does not notice two swapped characters.
static_assert(kHexAlphabet.size() == 48 && kHexLowerAlphabet.size() == 48);
static_assert(kMime64Alphabet.size() == 85 && kUUAlphabet.size() == 68 && kXXAlphabet.size() == 74);

// A multiple of three, so that only the last line can end in a partial group; a full line has 15
// groups, or 60 characters after its length.
constexpr size_t kUULineBytes = 45;
constexpr size_t kDataCharacters = 64;

// Replaces the two characters of the first placeholder, "%s" or "%d". The pattern must contain a
// '%', or replace throws std::out_of_range.
std::string WithNumber(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    text.replace(text.find('%'), 2, value);
    return text;
}

bool AllIn(std::string_view input, std::string_view alphabet) {
    for (char c : input) {
        if (alphabet.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Encodes a group of up to three bytes (missing bytes taken as zero) as four alphabet characters.
void AppendGroup(std::string& out, std::string_view alphabet, const unsigned char* group, size_t n) {
    // Needs n >= 1, and reads no byte past n because the group may end the caller's buffer. With
    // the MIME alphabet "abc" is 0x616263, split into 24, 22, 9, 35, giving "YWJj".
    uint32_t v = static_cast<uint32_t>(group[0]) << 16;
    if (n > 1) {
        v |= static_cast<uint32_t>(group[1]) << 8;
    }
    if (n > 2) {
        v |= group[2];
    }
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
}

// Built on first use, so it is ready whatever the order of static initialization. The entries are
// pointers to static instances and are not owned.
std::vector<TStringFormatClass>& FormatList() {
    static std::vector<TStringFormatClass> list = [] {
        std::vector<TStringFormatClass> standard{
            FormatClassOf<TStringFormat>(),      FormatClassOf<TStringFormat_HEX>(),
            FormatClassOf<TStringFormat_HEXL>(), FormatClassOf<TStringFormat_MIME64>(),
            FormatClassOf<TStringFormat_UU>(),   FormatClassOf<TStringFormat_XX>()};
        return standard;
    }();
    return list;
}

}  // namespace

// --- copy -----------------------------------------------------------------------------------

ByteString TStringFormat::Decode(std::string_view text) const { return ByteString(text); }
ByteString TStringFormat::Encode(std::string_view bytes) const { return ByteString(bytes); }
bool TStringFormat::Validate(std::string_view, bool) const { return true; }

// --- hexadecimal ----------------------------------------------------------------------------

std::string_view TStringFormat_HEX::Alphabet() const { return kHexAlphabet; }
std::string_view TStringFormat_HEXL::Alphabet() const { return kHexLowerAlphabet; }

ByteString TStringFormat_HEX::Encode(std::string_view bytes) const {
    std::string_view digits = Alphabet();
    ByteString text;
    text.reserve(bytes.size() * 2);
    // The unsigned type keeps b >> 4 within 0..15 for bytes from 0x80 up.
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

bool TStringFormat_HEX::Validate(std::string_view input, bool decoding) const {
    return !decoding || AllIn(input, Alphabet());
}

// Pairs up digits and skips other characters; an odd digit left at the end is dropped. "0x41"
// gives the single byte 0x41.
ByteString TStringFormat_HEX::Decode(std::string_view text) const {
    ByteString bytes;
    bool prefixSeen = false;
    int pending = -1;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        int value = -1;
        if (c >= '0' && c <= '9') {
            value = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            value = c - 'A' + 10;
        } else if ((c == 'X' || c == '$') && !prefixSeen) {
            // The first prefix marker discards everything decoded before it.
            prefixSeen = true;
            bytes.clear();
            // The half byte must go too: otherwise the 0 of "0x41" would pair with the 4 and yield
            // 0x04.
            pending = -1;
        }
        if (value < 0) {
            continue;
        }
        if (pending < 0) {
            pending = value;
        } else {
            bytes += static_cast<char>((pending << 4) | value);
            pending = -1;
        }
    }
    return bytes;
}

// --- MIME Base 64 ---------------------------------------------------------------------------

std::string_view TStringFormat_MIME64::Alphabet() const { return kMime64Alphabet; }

ByteString TStringFormat_MIME64::Encode(std::string_view bytes) const {
    std::string_view alphabet = Alphabet();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    ByteString text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t n = std::min<size_t>(3, bytes.size() - i);
        AppendGroup(text, alphabet, data + i, n);
        if (n < 3) {
            // The characters that carry no input bits become pads: the byte "a" is first written
            // as "YQAA", then turned into "YQ==".
            text.replace(text.size() - (3 - n), 3 - n, 3 - n, '=');
        }
    }
    return text;
}

ByteString TStringFormat_MIME64::Decode(std::string_view text) const {
    std::string_view alphabet = Alphabet();
    std::string kept;
    for (char c : text) {
        size_t pos = alphabet.find(c);
        if (pos != std::string_view::npos && pos <= kDataCharacters) {
            kept += c;
        }
    }
    // Unpadded text is accepted by supplying the pads: "YQ" becomes "YQ==" and decodes to one
    // byte.
    while (kept.size() % 4 != 0) {
        kept += '=';
    }
    ByteString bytes;
    size_t pads = 0;
    for (size_t i = 0; i < kept.size(); i += 4) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            size_t pos = alphabet.find(kept[i + k]);
            if (pos == kDataCharacters) {
                ++pads;
                pos = 0;
            }
            v = (v << 6) | static_cast<uint32_t>(pos);
        }
        bytes += static_cast<char>(v >> 16);
        bytes += static_cast<char>(v >> 8);
        bytes += static_cast<char>(v);
    }
    // Each pad stood for a zero value, so one byte per pad is cut from the end. The minimum
    // prevents the size from wrapping: "====" has four pads but yields three bytes.
    bytes.resize(bytes.size() - std::min(pads, bytes.size()));
    return bytes;
}

// --- UU and XX ------------------------------------------------------------------------------

std::string_view TStringFormat_UU::Alphabet() const { return kUUAlphabet; }
std::string_view TStringFormat_XX::Alphabet() const { return kXXAlphabet; }

// The last group is written with all four characters even when partial, so the byte "a" becomes
// "!80``": length 1, then 24, 16, 0, 0.
ByteString TStringFormat_UU::Encode(std::string_view bytes) const {
    std::string_view alphabet = Alphabet();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    ByteString text;
    for (size_t line = 0; line < bytes.size(); line += kUULineBytes) {
        size_t n = std::min(kUULineBytes, bytes.size() - line);
        text += alphabet[n];
        for (size_t i = 0; i < n; i += 3) {
            AppendGroup(text, alphabet, data + line + i, std::min<size_t>(3, n - i));
        }
    }
    return text;
}

bool TStringFormat_UU::Validate(std::string_view input, bool decoding) const {
    if (!decoding) {
        return true;
    }
    std::string_view alphabet = Alphabet();
    size_t expected = 0;
    for (char c : input) {
        size_t pos = alphabet.find(c);
        if (pos == std::string_view::npos) {
            return false;
        }
        // At this point a length character is due, so a filler, whose position is above 45, is
        // refused here although it is skipped inside a line's data.
        if (expected == 0) {
            if (pos > kUULineBytes) {
                return false;
            }
            // The fewest characters that hold pos bytes, rounded up: 1 needs 2, 2 need 3, 45 need
            // 60. The zero characters that Encode adds to complete a group then read as lines of
            // length 0 and pass.
            expected = (4 * pos + 2) / 3;
        } else if (pos < kDataCharacters) {
            --expected;
        }
    }
    return expected == 0;
}

ByteString TStringFormat_UU::Decode(std::string_view text) const {
    std::string_view alphabet = Alphabet();
    auto dataValue = [&](char c) -> int {
        size_t pos = alphabet.substr(0, kDataCharacters).find(c);
        return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
    };
    ByteString bytes;
    size_t i = 0;
    while (i < text.size()) {
        int n = dataValue(text[i++]);
        if (n < 0 || n > static_cast<int>(kUULineBytes)) {
            throw EStringFormat(WithNumber("Input is not an valid %s Format.", DisplayName()));
        }
        for (int done = 0; done < n; done += 3) {
            // A group cut short by the end of the text is completed with zero values.
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k) {
                int value = -1;
                // Skips fillers up to the next data character; value stays negative if the text
                // ends first.
                while (i < text.size() && (value = dataValue(text[i++])) < 0) {
                }
                v = (v << 6) | static_cast<uint32_t>(value < 0 ? 0 : value);
            }
            char group[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
            // Drops the bytes that only complete the group: with n = 1, one of the three is kept.
            bytes.append(group, static_cast<size_t>(std::min(3, n - done)));
        }
    }
    return bytes;
}

// --- the dispatcher -------------------------------------------------------------------------

TStringFormatClass FindFormat(int32_t formatId) {
    // The default id has no list entry of its own, so replacing the MIME format also changes what
    // the default selects.
    if (formatId == FormatDefault) {
        formatId = FormatMime64;
    }
    for (TStringFormatClass cls : FormatList()) {
        if (cls->FormatId() == formatId) {
            return cls;
        }
    }
    return nullptr;
}

// Keeps ids unique: a class with a known id takes over the existing entry's place, others are
// appended. The instances must outlive their use through the list.
void RegisterFormats(std::initializer_list<TStringFormatClass> classes) {
    std::vector<TStringFormatClass>& list = FormatList();
    for (TStringFormatClass cls : classes) {
        // An entry under the default id could never be found, since FindFormat translates that id
        // first.
        if (cls == nullptr || cls->FormatId() == FormatDefault) {
            continue;
        }
        bool replaced = false;
        for (TStringFormatClass& existing : list) {
            if (existing->FormatId() == cls->FormatId()) {
                existing = cls;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            list.push_back(cls);
        }
    }
}

// Merely forces the list to be built; repeated calls change nothing, and a lookup would build it
// as well.
void RegisterStandardFormats() { FormatList(); }

namespace {

TStringFormatClass RequireFormat(int32_t formatId) {
    TStringFormatClass cls = FindFormat(formatId);
    if (cls == nullptr) {
        throw EStringFormat(WithNumber("String Format \"%d\" not exists.", std::to_string(formatId)));
    }
    return cls;
}

}  // namespace

ByteString EncodeDigest(std::string_view bytes, int32_t formatId) {
    // Decided before the lookup, so an unknown id throws only when there are bytes to convert.
    if (formatId == 0 || bytes.empty()) {
        return {};
    }
    TStringFormatClass cls = RequireFormat(formatId);
    if (!cls->Validate(bytes, false)) {
        throw EStringFormat(WithNumber("Input can not be convert to %s Format.", cls->DisplayName()));
    }
    return cls->Encode(bytes);
}

ByteString DecodeDigest(std::string_view text, int32_t formatId) {
    if (formatId == 0 || text.empty()) {
        return {};
    }
    TStringFormatClass cls = RequireFormat(formatId);
    // Has to precede Decode, because the hexadecimal and MIME decoders skip foreign characters
    // silently instead of reporting them.
    if (!cls->Validate(text, true)) {
        throw EStringFormat(WithNumber("Input is not an valid %s Format.", cls->DisplayName()));
    }
    return cls->Decode(text);
}

}  // namespace quandrel
