/*
 * Reads one line of a checksum list into a ListLine by trying the known notations in turn. Parse
 * first settles comments, empty lines and SFV lists, then tries the tagged form, the GNU form and,
 * where the type leaves room for it, the SFV form. The parsers write to the result only once the
 * whole line fits, so a failed attempt leaves nothing behind for the next. One reader must see a
 * list's lines in order, since the first GNU line fixes how later ones are split.
 */
#include "sums/list_line.h"

#include <optional>

#include "hash/hash_types.h"
#include "hash/sized_types.h"
#include "signatures/key_files.h"
#include "sums/names.h"

namespace quandrel::sums {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool AllHex(std::string_view text) {
    for (char c : text) {
        if (!IsHexDigit(c)) {
            return false;
        }
    }
    return !text.empty();
}

bool IsTagCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

// The hex of a checksum written least significant byte first, turned round.
std::string ReversedHex(std::string_view hex) {
    std::string turned;
    turned.reserve(hex.size());
    // Takes digit pairs from the end: "1cf1069f" becomes "9f06f11c". The length is even here,
    // because TypeForDigits has accepted it.
    for (size_t i = hex.size(); i >= 2; i -= 2) {
        turned.append(hex.substr(i - 2, 2));
    }
    return turned;
}

// "NAME: 1CF1069F 99B74989 ...": the start of a gpg --print-md record, whose last group would read
// as the CRC-32 of an SFV line; two groups or more tell it apart.
bool LooksLikePrintMd(std::string_view line) {
    // The last colon is taken, so the name itself may hold colons.
    const size_t colon = line.rfind(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    int groups = 0;
    bool inGroup = false;
    for (char c : line.substr(colon + 1)) {
        if (IsHexDigit(c)) {
            // A group counts at its first digit: "1CF1 069F" gives 2.
            groups += inGroup ? 0 : 1;
            inGroup = true;
        } else if (IsBlank(c)) {
            inGroup = false;
        } else {
            return false;
        }
    }
    return groups >= 2;
}

}  // namespace

std::optional<std::pair<std::string, THashClass>> ReadChecksum(std::string_view text, THashClass cls) {
    // Text of hex digits alone is hex: Base64 of a digest all in hex digits is too unlikely to take
    // a line of another type's hex (64 digits in a SHA-384 list) for one.
    if (AllHex(text)) {
        THashClass fits = TypeForDigits(cls, text.size());
        return fits != nullptr ? std::make_optional(std::make_pair(std::string(text), fits)) : std::nullopt;
    }
    std::string hex = HexOfBase64(text);
    // Text that is not Base64 decodes to nothing, and nothing must not pass for a checksum.
    if (THashClass fits = TypeForDigits(cls, hex.size()); fits != nullptr && !hex.empty()) {
        return std::make_pair(std::move(hex), fits);
    }
    return std::nullopt;
}

THashClass TypeForDigits(THashClass cls, size_t digits) {
    if (cls == nullptr || digits % 2 != 0) {
        return nullptr;
    }
    // The type's own length wins; for another, a variant of that size is sought: 64 digits for the
    // 512-bit BLAKE2b ask for one of 32 bytes.
    if (digits == static_cast<size_t>(cls->DigestSize) * 2) {
        return cls;
    }
    // The bound comes before the cast, so the size of a very long text cannot wrap round in
    // int32_t.
    return digits / 2 <= static_cast<size_t>(kMaxBlake3Bytes)
               ? SizedVariant(cls, static_cast<int32_t>(digits / 2))
               : nullptr;
}

std::string HexOfBase64(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::optional<std::string> bytes = signatures::DecodeBase64(text);
    std::string hex;
    for (const unsigned char byte : bytes.value_or(std::string())) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

ListLine ListLineReader::Parse(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    ListLine out;
    // With a type given and no SFV list, a line starting with ";" is not a comment and is read on.
    if (line.empty() || line.front() == '#' || (line.front() == ';' && (m_sfv || m_fixed == nullptr))) {
        return out;
    }
    out.What = ListLine::Kind::Malformed;
    // No path can hold a null character, so such a line cannot name a file.
    if (line.find('\0') != std::string_view::npos) {
        return out;
    }
    if (m_sfv) {
        if (ParseSfv(line, out)) {
            out.What = ListLine::Kind::Entry;
        }
        return out;
    }
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    const bool escaped = at < line.size() && line[at] == '\\';
    at += escaped ? 1 : 0;
    bool parsed = ParseTagged(line, at, escaped, out) || ParseGnu(line, at, escaped, out);
    // Without a type from elsewhere, or for CRC-32 lists, a line may be an SFV line.
    if (!parsed && !escaped && (m_fixed == nullptr || m_fixed == ClassOfTypeName("CRC32")) &&
        !LooksLikePrintMd(line)) {
        parsed = ParseSfv(line, out);
    }
    if (parsed && m_fromStandardInput && out.Name == "-") {
        parsed = false;
    }
    out.What = parsed ? ListLine::Kind::Entry : ListLine::Kind::Malformed;
    return out;
}

bool ListLineReader::ParseTagged(std::string_view line, size_t at, bool escaped, ListLine& out) const {
    size_t end = at;
    while (end < line.size() && IsTagCharacter(line[end])) {
        ++end;
    }
    if (end == at) {
        return false;
    }
    std::string_view tag = line.substr(at, end - at);
    THashClass cls = ClassOfTypeName(tag);
    // xxhsum --little-endian writes "XXH64_LE", "XXH3_LE", "XXH128_LE".
    const bool littleEndian = cls == nullptr && tag.ends_with("_LE");
    if (littleEndian) {
        // The tag is looked up whole first; the three characters of "_LE" come off only when that
        // finds nothing, and only the XXH types may carry them.
        cls = ClassOfTypeName(tag.substr(0, tag.size() - 3));
        if (cls == nullptr || ClassNameSuffix(cls).rfind("XXH", 0) != 0) {
            return false;
        }
    }
    if (cls == nullptr) {
        return false;
    }
    // The blank before the bracket is optional, so "MD5(NAME)= HEX" reads as well.
    if (end < line.size() && line[end] == ' ') {
        ++end;
    }
    if (end >= line.size() || line[end] != '(') {
        return false;
    }
    std::string_view rest = line.substr(end + 1);
    // The last bracket closes the name, so "MD5 (a (1).txt) = HEX" names "a (1).txt"; a checksum
    // holds no bracket that could mislead this.
    const size_t close = rest.rfind(')');
    if (close == std::string_view::npos) {
        return false;
    }
    std::string_view name = rest.substr(0, close);
    std::string_view tail = rest.substr(close + 1);
    while (!tail.empty() && IsBlank(tail.front())) {
        tail.remove_prefix(1);
    }
    if (tail.empty() || tail.front() != '=') {
        return false;
    }
    tail.remove_prefix(1);
    while (!tail.empty() && IsBlank(tail.front())) {
        tail.remove_prefix(1);
    }
    // A tag names the length too ("BLAKE2b" is 512 bits, "BLAKE2b-256" 256).
    std::optional<std::pair<std::string, THashClass>> digest = ReadChecksum(tail, cls);
    if (!digest || digest->second != cls) {
        return false;
    }
    std::optional<std::string> unescaped = escaped ? UnescapeName(name) : std::string(name);
    if (!unescaped) {
        return false;
    }
    out.Hex = littleEndian ? ReversedHex(digest->first) : std::move(digest->first);
    out.Name = std::move(*unescaped);
    out.Class = digest->second;
    return true;
}

// Splits at the first blank after the checksum and lets the character behind it tell the two forms
// apart. Not const: the first line to get that far sets m_reversed, and later lines are held to
// it.
bool ListLineReader::ParseGnu(std::string_view line, size_t at, bool escaped, ListLine& out) {
    size_t end = at;
    while (end < line.size() && IsBase64Character(line[end])) {
        ++end;
    }
    std::string_view written = line.substr(at, end - at);
    if (written.empty() || end >= line.size() || !IsBlank(line[end])) {
        return false;
    }
    // Without a type from elsewhere only hex is read, and its length leaves the type open.
    std::string hex;
    THashClass cls = nullptr;
    if (m_fixed != nullptr) {
        std::optional<std::pair<std::string, THashClass>> digest = ReadChecksum(written, m_fixed);
        if (!digest) {
            return false;
        }
        hex = std::move(digest->first);
        cls = digest->second;
    } else if (AllHex(written) && written.size() % 2 == 0) {
        hex = written;
    } else {
        return false;
    }
    size_t name = end + 1;
    if (name >= line.size()) {
        return false;
    }
    // "HEX  NAME" and "HEX *NAME" mark the mode with the character after the blank; in the reversed
    // BSD form the name follows the blank directly.
    if (line.size() - name == 1 || (line[name] != ' ' && line[name] != '*')) {
        // A single character left over must be the name itself, as a mode mark would have nothing
        // behind it.
        if (m_reversed == 0) {
            return false;
        }
        m_reversed = 1;
    } else if (m_reversed != 1) {
        m_reversed = 0;
        ++name;
    }
    // The index now stands at the first character of the name. In a list already known as
    // reversed, a leading blank or star was not skipped and belongs to the name.
    std::optional<std::string> unescaped =
        escaped ? UnescapeName(line.substr(name)) : std::string(line.substr(name));
    if (!unescaped || unescaped->empty()) {
        return false;
    }
    out.Hex = std::move(hex);
    out.Name = std::move(*unescaped);
    out.Class = cls;
    return true;
}

bool ListLineReader::ParseSfv(std::string_view line, ListLine& out) const {
    while (!line.empty() && IsBlank(line.back())) {
        line.remove_suffix(1);
    }
    const size_t blank = line.find_last_of(" \t");
    if (blank == std::string_view::npos) {
        return false;
    }
    std::string_view hex = line.substr(blank + 1);
    std::string_view name = line.substr(0, blank);
    while (!name.empty() && IsBlank(name.back())) {
        name.remove_suffix(1);
    }
    // The fixed length of 8 digits keeps ordinary text that ends in some other word from passing
    // as an entry.
    if (hex.size() != 8 || !AllHex(hex) || name.empty()) {
        return false;
    }
    out.Hex = hex;
    out.Name = name;
    out.Class = ClassOfTypeName("CRC32");
    return true;
}

}  // namespace quandrel::sums
