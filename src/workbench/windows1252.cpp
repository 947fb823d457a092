/*
 * Converts text between UTF-8 and Windows-1252 through single code points. Functions that read
 * UTF-8 loop over one shared decoder, which moves the position forward on success and on failure,
 * so the loops end on malformed input too. They differ in what they do with a failure: the strict
 * conversion gives up, the others put in a replacement and go on. One table serves both
 * directions, searched by value when encoding and indexed by byte when decoding.
 */
#include "workbench/windows1252.h"

#include <cstdint>

namespace quandrel {

namespace {

// Code points of the bytes 0x80 to 0x9F; the others equal their byte value.
constexpr char32_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns -1 for a code point without a byte. U+0080 to U+009F skip the shortcut, because only the
// five listed in the table have one.
int ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<int>(c);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == c) {
            return 0x80 + i;
        }
    }
    return -1;
}

// Decodes one UTF-8 sequence at pos; nothing (and pos past one byte) when it is invalid.
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(pos);
    size_t length = lead < 0x80         ? 1
                    : (lead >> 5) == 6  ? 2
                    : (lead >> 4) == 14 ? 3
                    : (lead >> 3) == 30 ? 4
                                        : 0;
    // Length 0 means a stray continuation byte or an impossible lead; the size test keeps the loop
    // below from reading past the end.
    if (length == 0 || pos + length > s.size()) {
        ++pos;
        return std::nullopt;
    }
    // The mask strips the length marker. For E2 82 AC, length 3 gives mask 0x0F and c = 2, then
    // 0x82, then 0x20AC.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // Indexed by length, this rejects overlong forms: C0 80 would decode to 0, below 0x80.
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        std::optional<char32_t> c = NextCodePoint(utf8, pos);
        int b = c ? ByteOf(*c) : -1;
        // One failure discards the whole result; empty input yields an empty string, not nullopt.
        if (b < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(b);
    }
    return out;
}

std::string Utf8ToWindows1252Lossy(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        std::optional<char32_t> c = NextCodePoint(utf8, pos);
        int b = c ? ByteOf(*c) : -1;
        // A valid but unmapped character gives one "?", while a truncated E2 82 gives two, one per
        // byte.
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // The extra quarter is only an estimate; byte 0x80 alone grows to three bytes.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char b : bytes) {
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
    }
    return out;
}

std::string BytesToUtf8Lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        std::optional<char32_t> c = NextCodePoint(bytes, pos);
        AppendUtf8(out, c ? *c : char32_t{0xFFFD});
    }
    return out;
}

std::u32string Utf8ToCodePoints(std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        text += NextCodePoint(bytes, pos).value_or(char32_t{0xFFFD});
    }
    return text;
}

std::string CodePointsToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace quandrel
