// One line of a sums list, in any of the common forms:
//   GNU        "HEX  NAME", "HEX *NAME" (binary mode), "HEX NAME" (the reversed BSD form)
//   BSD tag    "TAG (NAME) = HEX"
//   SFV        "NAME CRC32", with ";" comments
// A checksum may also be written in Base64 (cksum --base64), and xxhsum's "_LE" tags
// ("XXH64_LE (NAME) = HEX") write it least significant byte first; both are read into plain hex.
// A leading backslash marks a name written escaped (see names.h); "#" starts a comment.
//
//   ListLineReader reader(hint);          // what the list's name or -a says about its type
//   ListLine line = reader.Parse(text);    // text without its line end
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hash/hash.h"
#include "sums/list_types.h"

namespace quandrel::sums {

struct ListLine {
    enum class Kind { Skip, Entry, Malformed };
    Kind What = Kind::Skip;
    std::string Hex;             // the checksum in hex, most significant byte first as lists write it
    std::string Name;            // unescaped
    THashClass Class = nullptr;  // from the tag, the SFV form or the list's hint; null: unknown
    // Further checksums of the same file, each of which must match as well (a hashdeep row), and
    // the file's size in bytes where the list gives it (-1: not given).
    struct Check {
        THashClass Class;
        std::string Hex;
    };
    std::vector<Check> More;
    int64_t Size = -1;
    uint64_t LineNumber = 0;  // where the line (its first line) stands in the list, from 1
};

// The type of cls's family that has a checksum of `digits` hex digits: cls itself, or BLAKE2b or
// BLAKE3 of that length (b2sum -l, b3sum -l); null when none.
THashClass TypeForDigits(THashClass cls, size_t digits);
// The digest in plain hex from Base64 text (cksum --base64) of the bytes as written; empty when
// the text is not strict Base64.
std::string HexOfBase64(std::string_view text);
// The checksum text of a line as hex of cls's family, with the type its length gives: hex digits as
// they stand, or Base64. Nothing when the text is neither or no type of the family fits.
std::optional<std::pair<std::string, THashClass>> ReadChecksum(std::string_view text, THashClass cls);

class ListLineReader {
public:
    // fixed: the type that the list's name or -a gives (null: none); sfv: the list is an SFV list;
    // fromStandardInput: the list is read from standard input, where a line may not name "-".
    ListLineReader(THashClass fixed, bool sfv, bool fromStandardInput = false)
        : m_fixed(fixed), m_sfv(sfv), m_fromStandardInput(fromStandardInput) {}

    // Reads one line, given without its line feed; a carriage return before it is dropped here.
    ListLine Parse(std::string_view line);

private:
    bool ParseTagged(std::string_view line, size_t at, bool escaped, ListLine& out) const;
    bool ParseGnu(std::string_view line, size_t at, bool escaped, ListLine& out);
    bool ParseSfv(std::string_view line, ListLine& out) const;

    THashClass m_fixed;
    bool m_sfv;
    bool m_fromStandardInput;
    // Whether the list's lines are in the reversed BSD form ("HEX NAME"): unknown until the first
    // GNU line decides it; a list may not mix the two, so a name cannot be read with a leading
    // blank or star of the other form.
    int m_reversed = -1;
};

}  // namespace quandrel::sums
