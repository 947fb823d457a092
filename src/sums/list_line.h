// One line of a sums list, in any of the common forms:
//   GNU        "HEX  NAME", "HEX *NAME" (binary mode), "HEX NAME" (the reversed BSD form)
//   BSD tag    "TAG (NAME) = HEX"
//   SFV        "NAME CRC32", with ";" comments
// A leading backslash marks a name written escaped (see names.h); "#" starts a comment.
//
//   ListLineReader reader(hint);          // what the list's name or -a says about its type
//   ListLine line = reader.Parse(text);    // text without its line end
#pragma once

#include <string>
#include <string_view>

#include "hash/hash.h"
#include "sums/list_types.h"

namespace quandrel::sums {

struct ListLine {
    enum class Kind { Skip, Entry, Malformed };
    Kind What = Kind::Skip;
    std::string Hex;          // the checksum as written
    std::string Name;         // unescaped
    THashClass Class = nullptr;  // from the tag, the SFV form or the list's hint; null: unknown
};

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
