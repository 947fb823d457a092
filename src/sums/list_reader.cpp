/*
 * Turns the lines of a list into entries, including forms that depend on more than one line:
 * hashdeep tables, gpg --print-md records and sidecars with a bare checksum. Next passes lines
 * from LineSource to Take until something waits in m_ready; Take leaves the one-line forms to
 * ListLineReader and queues results through Emit. The queue is needed because a line can yield
 * nothing, one entry or two: it may end an open record and be an entry itself. State carries over
 * between lines, so a reader serves one list.
 */
#include "sums/list_reader.h"

#include <utility>

#include "hash/sized_types.h"
#include "sums/list_types.h"

namespace quandrel::sums {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The hex digits of a text of digit groups and blanks ("1CF1069F 99B74989"); nothing when the text
// holds anything else.
std::optional<std::string> GroupedDigits(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (IsHexDigit(c)) {
            digits += c;
        } else if (!IsBlank(c)) {
            return std::nullopt;
        }
    }
    return digits;
}

// The type of a hashdeep column: hashdeep computes the published algorithms, so a column whose name
// finds only a type that departs from its namesake on every input (the historic Tiger) is one
// Quandrel lacks, as whirlpool is.
THashClass HashdeepColumnType(std::string_view column) {
    THashClass cls = ClassOfTypeName(column);
    return cls != nullptr && std::string_view(cls->ClassName) == "THash_Tiger" ? nullptr : cls;
}

ListLine MalformedLine() {
    ListLine line;
    line.What = ListLine::Kind::Malformed;
    return line;
}

}  // namespace

// The type from the list's name comes before the given one, which fills in when the name says
// nothing. For "-" there is no name to ask.
ListFormat FormatOfList(const std::string& path, THashClass given) {
    ListFormat format;
    format.FromStandardInput = path == "-";
    if (!format.FromStandardInput) {
        ListNameHint hint = HintOfListName(path);
        format.Sfv = hint.Sfv;
        format.Fixed = hint.Class;
        format.SidecarOf = std::move(hint.SidecarOf);
    }
    if (format.Fixed == nullptr) {
        format.Fixed = given;
    }
    return format;
}

// m_reader is built from m_format, not from the moved-from parameter, so m_format must be
// initialised before it.
ListReader::ListReader(TStream& stream, ListFormat format)
    : m_format(std::move(format)),
      m_lines(stream),
      m_reader(m_format.Fixed, m_format.Sfv, m_format.FromStandardInput) {}

bool ListReader::Next(ListLine& line) {
    std::string text;
    bool tooLong = false;
    while (m_ready.empty()) {
        if (!m_lines.Next(text, tooLong)) {
            if (m_printMd) {
                EndPrintMd();
            }
            if (m_ready.empty()) {
                return false;
            }
            break;
        }
        Take(text, tooLong);
    }
    line = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

void ListReader::Emit(ListLine line, uint64_t number) {
    // Standard input is the list itself: a line cannot name it.
    if (line.What == ListLine::Kind::Entry && m_format.FromStandardInput && line.Name == "-") {
        line = MalformedLine();
    }
    line.LineNumber = number;
    m_ready.push_back(std::move(line));
}

void ListReader::Take(const std::string& line, bool tooLong) {
    const uint64_t number = m_lines.LineNumber();
    std::string_view text = line;
    // A UTF-8 byte order mark in front of the first line would otherwise count as part of its
    // checksum or tag.
    if (number == 1 && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // The one-line forms drop the carriage return themselves; the others read the line without it.
    const std::string_view whole = text;
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    // An open record gets the line first. If the line does not continue it, the record is closed
    // and queued, and the same line is then read afresh below.
    if (m_printMd) {
        if (!tooLong && ContinuePrintMd(text)) {
            return;
        }
        EndPrintMd();
    }
    if (tooLong) {
        Emit(MalformedLine(), number);
        return;
    }
    // Comments and empty lines may come before this header, as they leave m_sawContent unset;
    // after an entry it no longer switches the mode.
    if (!m_sawContent && text.starts_with("%%%% HASHDEEP-")) {
        m_hashdeep = true;
        m_sawContent = true;
        return;
    }
    if (m_hashdeep) {
        ListLine row;
        if (Trimmed(text).empty() || text.starts_with("##")) {
            return;
        }
        if (text.starts_with("%%%% ")) {
            // The columns: "size,md5,sha256,filename"; a type Quandrel lacks (whirlpool) is not checked.
            m_columns.clear();
            m_sizeColumn = -1;
            std::string_view columns = text.substr(5);
            for (size_t comma; (comma = columns.find(',')) != std::string_view::npos;
                 columns.remove_prefix(comma + 1)) {
                const std::string_view column = columns.substr(0, comma);
                // For "size,md5,filename" the result is m_columns = {null, MD5} and m_sizeColumn =
                // 0. The size keeps an empty slot so that column numbers match the fields of a
                // row.
                if (column == "size") {
                    m_sizeColumn = static_cast<int>(m_columns.size());
                }
                m_columns.push_back(column == "size" ? nullptr : HashdeepColumnType(column));
            }
            // The loop leaves the text after the last comma here. Anything but the file name in
            // last place clears the columns, and ReadHashdeep then refuses rows until another
            // column line comes.
            if (columns != "filename") {
                m_columns.clear();
            }
            return;
        }
        Emit(ReadHashdeep(text, row) ? std::move(row) : MalformedLine(), number);
        return;
    }
    ListLine parsed = m_reader.Parse(whole);
    if (parsed.What == ListLine::Kind::Skip) {
        return;
    }
    const bool first = !m_sawContent;
    m_sawContent = true;
    if (parsed.What == ListLine::Kind::Entry) {
        Emit(std::move(parsed), number);
        return;
    }
    // A sidecar: the checksum alone, as the list's first line.
    if (first && !m_format.SidecarOf.empty() && m_format.Fixed != nullptr) {
        if (auto checksum = ReadChecksum(Trimmed(text), m_format.Fixed)) {
            ListLine entry;
            entry.What = ListLine::Kind::Entry;
            entry.Hex = std::move(checksum->first);
            entry.Class = checksum->second;
            entry.Name = m_format.SidecarOf;
            Emit(std::move(entry), number);
            return;
        }
    }
    // Tried after the one-line forms, since a name and a colon, followed by digit groups or by
    // nothing, are enough to start a record.
    if (!m_format.Sfv && StartPrintMd(text)) {
        // StartPrintMd replaces m_record, so the number is set after it.
        m_record.LineNumber = number;
        if (m_format.Fixed != nullptr &&
            m_record.Hex.size() >= static_cast<size_t>(m_format.Fixed->DigestSize) * 2) {
            EndPrintMd();
        }
        return;
    }
    Emit(MalformedLine(), number);
}

// Walks the columns and the row together, taking one comma-ended field per column. What remains is
// the name, which may hold commas: with two columns, "5,HEX,a,b.txt" names "a,b.txt".
bool ListReader::ReadHashdeep(std::string_view text, ListLine& out) {
    if (m_columns.empty()) {
        return false;
    }
    out.What = ListLine::Kind::Entry;
    for (size_t column = 0; column < m_columns.size(); ++column) {
        const size_t comma = text.find(',');
        if (comma == std::string_view::npos) {
            return false;
        }
        const std::string_view field = text.substr(0, comma);
        text.remove_prefix(comma + 1);
        if (static_cast<int>(column) == m_sizeColumn) {
            // Up to 18 digits stay below 2^63, about 9.2 * 10^18, so stoll cannot overflow; the
            // digit check keeps it from throwing on other text.
            if (field.empty() || field.size() > 18 ||
                field.find_first_not_of("0123456789") != std::string_view::npos) {
                return false;
            }
            out.Size = std::stoll(std::string(field));
            continue;
        }
        THashClass cls = m_columns[column];
        if (cls == nullptr) {
            continue;
        }
        auto checksum = ReadChecksum(field, cls);
        // ReadChecksum may settle on another length of the family; a column allows its own type
        // alone.
        if (!checksum || checksum->second != cls) {
            return false;
        }
        if (out.Class == nullptr) {
            out.Class = cls;
            out.Hex = std::move(checksum->first);
        } else {
            out.More.push_back({cls, std::move(checksum->first)});
        }
    }
    out.Name = text;
    return out.Class != nullptr && !out.Name.empty();
}

bool ListReader::StartPrintMd(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    const std::string_view groups = text.substr(colon + 1);
    std::optional<std::string> digits = GroupedDigits(groups);
    // Nothing after the colon is allowed, as the digits may start on the next line. Digits right
    // behind it are not: "a:12" starts no record.
    if (!digits || (!groups.empty() && !IsBlank(groups.front()))) {
        return false;
    }
    m_record = ListLine{};
    m_record.What = ListLine::Kind::Entry;
    m_record.Name = text.substr(0, colon);
    m_record.Hex = std::move(*digits);
    m_printMd = true;
    return true;
}

bool ListReader::ContinuePrintMd(std::string_view text) {
    std::optional<std::string> digits = GroupedDigits(text);
    if (!digits || digits->empty()) {
        return false;
    }
    // With a known type, groups beyond its checksum belong to no record of it.
    if (m_format.Fixed != nullptr &&
        m_record.Hex.size() + digits->size() > static_cast<size_t>(m_format.Fixed->DigestSize) * 2) {
        // For MD5, with 32 digits, 24 held and 8 more fit, while 24 and 16 more do not.
        return false;
    }
    // A record longer than any checksum is no checksum; memory stays bounded.
    if (m_record.Hex.size() + digits->size() > LineSource::kLineLimit) {
        // The record stays open though spoiled, so its further digit lines are swallowed and the
        // whole gives one malformed line.
        m_record.What = ListLine::Kind::Malformed;
        m_record.Hex.clear();
    } else if (m_record.What == ListLine::Kind::Entry) {
        m_record.Hex += *digits;
    }
    if (m_format.Fixed != nullptr &&
        m_record.Hex.size() >= static_cast<size_t>(m_format.Fixed->DigestSize) * 2) {
        EndPrintMd();
    }
    return true;
}

// Closes the open record and queues it under the number of its first line. Next calls this at the
// end of the stream too, so the record may still be short or without digits.
void ListReader::EndPrintMd() {
    m_printMd = false;
    ListLine record = std::move(m_record);
    const uint64_t number = record.LineNumber;
    if (record.What == ListLine::Kind::Entry && m_format.Fixed != nullptr) {
        auto checksum = ReadChecksum(record.Hex, m_format.Fixed);
        if (checksum) {
            record.Class = checksum->second;
        } else {
            record.What = ListLine::Kind::Malformed;
        }
    } else if (record.Hex.empty() || record.Hex.size() % 2 != 0) {
        // Without a known type there is just one test: some digits, making whole bytes. A record
        // that passes keeps a null Class.
        record.What = ListLine::Kind::Malformed;
    }
    Emit(record.What == ListLine::Kind::Entry ? std::move(record) : MalformedLine(), number);
}

// Words the accepted forms according to the mode the reader is in. The hashdeep mode is asked
// first because it overrides the format in Take as well; it is known only after the header line
// has been read.
std::string ListReader::Expected() const {
    if (m_hashdeep) {
        return "a hashdeep row 'SIZE,HEX,...,NAME' after a '%%%% size,...,filename' line of known types";
    }
    if (m_format.Sfv) {
        return "'NAME CRC32', the CRC-32 in 8 hex digits";
    }
    if (m_format.Fixed != nullptr) {
        const std::string tag = BsdTag(m_format.Fixed);
        // BLAKE2b and BLAKE3 lists may hold checksums of any length their -l gives.
        const int32_t longest = IsBlake2bFamily(m_format.Fixed)  ? kMaxBlake2bBytes
                                : IsBlake3Family(m_format.Fixed) ? kMaxBlake3Bytes
                                                                 : 0;
        const std::string digits = longest > 0
                                       ? "an even number of hex digits up to " + std::to_string(longest * 2)
                                       : std::to_string(m_format.Fixed->DigestSize * 2) + " hex digits";
        return "'HEX  NAME' or '" + tag + " (NAME) = HEX', the checksum in " + digits + " or Base64" +
               (m_format.SidecarOf.empty() ? "" : ", or the checksum alone");
    }
    return "'HEX  NAME', 'TYPE (NAME) = HEX', 'NAME CRC32' or 'NAME: HEX HEX ...', with a checksum of a type "
           "Quandrel knows";
}

}  // namespace quandrel::sums
