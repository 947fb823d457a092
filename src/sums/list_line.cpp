/*
 * Recognises the form of a list line and takes the checksum, name and type out of it. Parse sorts
 * out comments and empty lines, then tries the tagged, GNU and SFV readers in turn, or the SFV
 * reader alone for an SFV list. The readers write to the result only when they succeed, so a
 * failed attempt leaves nothing behind for the next. One reader must serve a whole list in order,
 * because m_reversed carries over from line to line.
 */
#include "sums/list_line.h"

#include <optional>

#include "sums/names.h"

namespace quandrel::sums {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// An empty text is refused, so callers need no check of their own for a missing checksum.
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

// Whether hex can be a checksum of cls, or, without a type, of some type: an even count of digits.
bool FitsType(THashClass cls, std::string_view hex) {
    if (cls != nullptr) {
        // Two digits a byte: a 16-byte digest needs exactly 32.
        return hex.size() == static_cast<size_t>(cls->DigestSize) * 2;
    }
    return hex.size() % 2 == 0;
}

}  // namespace

ListLine ListLineReader::Parse(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    ListLine out;
    if (line.empty() || line.front() == '#' || (line.front() == ';' && (m_sfv || m_fixed == nullptr))) {
        return out;
    }
    out.What = ListLine::Kind::Malformed;
    // System calls end a path at a zero byte, so such a name could open a different file from the
    // one listed.
    if (line.find('\0') != std::string_view::npos) {
        return out;
    }
    if (m_sfv) {
        if (ParseSfv(line, out)) {
            out.What = ListLine::Kind::Entry;
        }
        return out;
    }
    // The blanks are skipped for the tagged and GNU readers; ParseSfv gets the whole line, where
    // leading blanks belong to the name.
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    const bool escaped = at < line.size() && line[at] == '\\';
    at += escaped ? 1 : 0;
    // The tagged form goes first, so a line it accepts does not reach ParseGnu and cannot settle
    // m_reversed.
    bool parsed = ParseTagged(line, at, escaped, out) || ParseGnu(line, at, escaped, out);
    // Without a type from elsewhere, or for CRC-32 lists, a line may be an SFV line.
    if (!parsed && !escaped && (m_fixed == nullptr || m_fixed == ClassOfTypeName("CRC32"))) {
        parsed = ParseSfv(line, out);
    }
    // The list itself is using up standard input, so it cannot also be hashed as an entry.
    if (parsed && m_fromStandardInput && out.Name == "-") {
        parsed = false;
    }
    out.What = parsed ? ListLine::Kind::Entry : ListLine::Kind::Malformed;
    return out;
}

// Works inwards from both ends: the tag and the opening parenthesis from the left, the closing one
// from the right. The tag must name a known type, and the digits must match that type's size even
// where the list's hint says otherwise.
bool ListLineReader::ParseTagged(std::string_view line, size_t at, bool escaped, ListLine& out) const {
    size_t end = at;
    while (end < line.size() && IsTagCharacter(line[end])) {
        ++end;
    }
    if (end == at) {
        return false;
    }
    THashClass cls = ClassOfTypeName(line.substr(at, end - at));
    if (cls == nullptr) {
        return false;
    }
    // One space is optional, so "MD5 (x) = HEX" and "MD5(x)=HEX" both read.
    if (end < line.size() && line[end] == ' ') {
        ++end;
    }
    if (end >= line.size() || line[end] != '(') {
        return false;
    }
    std::string_view rest = line.substr(end + 1);
    // The last parenthesis closes the name, so "MD5 (a (1).txt) = HEX" gives "a (1).txt".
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
    // The digits must reach the end of the line; even a trailing blank makes AllHex fail.
    if (!AllHex(tail) || !FitsType(cls, tail)) {
        return false;
    }
    std::optional<std::string> unescaped = escaped ? UnescapeName(name) : std::string(name);
    if (!unescaped) {
        return false;
    }
    out.Hex = tail;
    out.Name = std::move(*unescaped);
    out.Class = cls;
    return true;
}

// Reads the digits, one blank, then the name. Not const, since the first line that gets as far as
// the mode character settles m_reversed for the list.
bool ListLineReader::ParseGnu(std::string_view line, size_t at, bool escaped, ListLine& out) {
    size_t end = at;
    while (end < line.size() && IsHexDigit(line[end])) {
        ++end;
    }
    std::string_view hex = line.substr(at, end - at);
    if (hex.empty() || end >= line.size() || !IsBlank(line[end]) || !FitsType(m_fixed, hex)) {
        return false;
    }
    size_t name = end + 1;
    if (name >= line.size()) {
        return false;
    }
    // "HEX  NAME" and "HEX *NAME" mark the mode with the character after the blank; in the reversed
    // BSD form the name follows the blank directly.
    if (line.size() - name == 1 || (line[name] != ' ' && line[name] != '*')) {
        if (m_reversed == 0) {
            return false;
        }
        m_reversed = 1;
    } else if (m_reversed != 1) {
        m_reversed = 0;
        ++name;
    }
    std::optional<std::string> unescaped =
        escaped ? UnescapeName(line.substr(name)) : std::string(line.substr(name));
    if (!unescaped || unescaped->empty()) {
        return false;
    }
    out.Hex = hex;
    out.Name = std::move(*unescaped);
    out.Class = m_fixed;
    return true;
}

// Splits at the last blank, so names may contain blanks: "my file.bin 1A2B3C4D" gives "my
// file.bin". Trailing blanks go first, or the last blank would leave an empty checksum.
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
    // A CRC-32 is 4 bytes, so exactly 8 digits.
    if (hex.size() != 8 || !AllHex(hex) || name.empty()) {
        return false;
    }
    out.Hex = hex;
    out.Name = name;
    out.Class = ClassOfTypeName("CRC32");
    return true;
}

}  // namespace quandrel::sums
