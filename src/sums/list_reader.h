// A sums list read entry by entry, whatever its layout: the one-line forms of list_line.h, and
// those that need more than one line or the list's name:
//   hashdeep       "%%%% HASHDEEP-1.0", "%%%% size,md5,sha256,filename", then "SIZE,HEX,HEX,NAME" rows
//                  whose every checksum and size must match
//   gpg --print-md "NAME: 1CF1069F 99B74989 ..." in groups, wrapped over several lines
//   a sidecar      "x.tar.gz.sha256" holding the checksum of "x.tar.gz" alone (with or without a
//                  line feed)
// A UTF-8 byte-order mark before the first line is skipped. Memory stays bounded.
//
//   ListReader reader(stream, FormatOfList("downloads/x.tar.gz.sha256", options));
//   for (ListLine line; reader.Next(line);) { ... line.LineNumber ... }
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "hash/hash.h"
#include "sums/line_source.h"
#include "sums/list_line.h"

namespace quandrel::sums {

// What is known of a list before it is read.
struct ListFormat {
    THashClass Fixed = nullptr;  // the type the list's name or -a gives; null: none
    bool Sfv = false;            // an SFV list
    bool FromStandardInput = false;
    std::string SidecarOf;  // the name a checksum alone stands for; empty: none (see ListNameHint)
};

// The format of the list at path (standard input for "-"): its name's hint, else `given` (-a).
ListFormat FormatOfList(const std::string& path, THashClass given);

class ListReader {
public:
    ListReader(TStream& stream, ListFormat format);

    // The next entry or malformed line (comments and blank lines are passed over); false at the end.
    // Throws what the stream's Read throws.
    bool Next(ListLine& line);
    // What a line of this list was expected to hold, for the message about a line that is none.
    std::string Expected() const;

private:
    void Take(const std::string& text, bool tooLong);
    bool ReadHashdeep(std::string_view text, ListLine& out);
    // A "NAME: HEX HEX ..." line, or a line of groups that goes on the record before it.
    bool StartPrintMd(std::string_view text);
    bool ContinuePrintMd(std::string_view text);
    void EndPrintMd();
    void Emit(ListLine line, uint64_t number);

    ListFormat m_format;
    LineSource m_lines;
    ListLineReader m_reader;
    std::deque<ListLine> m_ready;
    bool m_sawContent = false;  // a line other than blank lines and comments has been read
    // hashdeep: the type of each column before the name (null: size, or a type Quandrel lacks).
    bool m_hashdeep = false;
    int m_sizeColumn = -1;
    std::vector<THashClass> m_columns;
    // The print-md record being read.
    bool m_printMd = false;
    ListLine m_record;
};

}  // namespace quandrel::sums
