/*
 * Finds and edits keys by scanning raw INI bytes, with no parsed model in between. LineAt cuts one
 * line out of the content, Parse classifies it, and the section and key searches walk line by line
 * on top of these two. A write finds its place by the same searches and then splices text into the
 * one content string, so offsets and views taken before a splice are stale afterwards. Update runs
 * load, change and size check inside the callback of the file access, and turns a refusal into an
 * exception only after that call has returned.
 */
#include "workbench/ini_store.h"

#include <algorithm>

#include "hash/trim.h"
#include "workbench/windows1252.h"

namespace quandrel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Keys, values and section names lose the spaces and tabs around them.
std::string_view TrimBlanks(std::string_view s) { return Trim(s, IsSpaceOrTab); }

// Windows-1252 letters folded to lower case: ASCII, the Latin-1 letters and the four pairs of
// 0x80-0x9F.
unsigned char Fold(unsigned char c) {
    // 0xD7 is the multiplication sign, which lies among the capitals but has no lower case.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
        case 0x8A:
        case 0x8C:
        case 0x8E:
            return static_cast<unsigned char>(c + 0x10);
        // This pair is not 0x10 apart like the three above: its lower case lies among the Latin-1
        // letters.
        case 0x9F:
            return 0xFF;
        default:
            return c;
    }
}

// One line of the content: [start, textEnd) is its text without the line end, next the start of
// the following line.
struct LineSpan {
    size_t start;
    size_t textEnd;
    size_t next;
};

// For "a=1\r\nb" and start 0 the result is {0, 3, 5}. While start lies before the end of the
// content, next is greater than start, which is what ends the scanning loops.
LineSpan LineAt(std::string_view content, size_t start) {
    size_t newline = content.find('\n', start);
    if (newline == std::string_view::npos) {
        return {start, content.size(), content.size()};
    }
    // The test against start keeps the look-back inside this line; with a newline at offset 0 it
    // would read before the content.
    size_t textEnd = newline > start && content[newline - 1] == '\r' ? newline - 1 : newline;
    return {start, textEnd, newline + 1};
}

// What a line means: a section header, a key, or nothing (blank lines, comments, binary junk).
struct Parsed {
    enum Kind { Other, Header, Key } kind = Other;
    std::string_view name;   // the section or the key
    std::string_view value;  // the key's value
};

// The returned name and value are views into content and live only as long as it stays unchanged.
Parsed Parse(std::string_view content, const LineSpan& line) {
    std::string_view text =
        content.substr(line.start, std::min(line.textEnd - line.start, IniFile::kLineLimit));
    // A NUL byte means the line is no text: it never names a section or key.
    if (text.find('\0') != std::string_view::npos) {
        return {};
    }
    std::string_view trimmed = TrimBlanks(text);
    // Text after the bracket is ignored, so "[Info] x=1" is the header Info. Without a closing
    // bracket the line can still be a key: "[a=b" gives the key "[a".
    if (!trimmed.empty() && trimmed.front() == '[') {
        size_t close = trimmed.find(']');
        if (close != std::string_view::npos) {
            return {Parsed::Header, TrimBlanks(trimmed.substr(1, close - 1)), {}};
        }
    }
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    return {Parsed::Key, TrimBlanks(text.substr(0, equals)), TrimBlanks(text.substr(equals + 1))};
}

std::string KeyLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + value.size() + 3);
    line.append(key).append("=").append(value).append(kLineEnd);
    return line;
}

}  // namespace

bool SameIniName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Fold(static_cast<unsigned char>(x)) == Fold(static_cast<unsigned char>(y));
           });
}

IniFile::IniFile(std::string_view content) : m_content(content) {}

IniFile IniFile::Load(FileAccess& files, const std::string& path) {
    return FromText(files.Read(path, kReadLimit));
}

IniFile IniFile::FromText(FileText text) {
    IniFile ini;
    ini.m_content = std::move(text.Bytes);
    ini.m_found = text.Found;
    ini.m_complete = text.Complete;
    ini.m_readable = text.Readable;
    // "a=1\r\nb=2" cut short keeps its first 5 bytes; content without any newline becomes empty.
    if (!ini.m_complete) {
        // The last line was cut where reading stopped; a cut key would read as a wrong value.
        const size_t newline = ini.m_content.rfind('\n');
        ini.m_content.resize(newline == std::string::npos ? 0 : newline + 1);
    }
    return ini;
}

void IniFile::Update(FileAccess& files, const std::string& path,
                     const std::function<void(IniFile&)>& change) {
    enum { Written, Unreadable, TooLarge } outcome = Written;
    const bool written =
        files.Update(path, kReadLimit, [&](const FileText& current) -> std::optional<std::string> {
            IniFile ini = FromText(current);
            if (!ini.m_readable) {
                outcome = Unreadable;
                return std::nullopt;
            }
            if (ini.m_complete) {
                change(ini);
            }
            // The size is tested after change has run, since the new keys may push a file that was
            // within the limit over it.
            if (!ini.m_complete || ini.m_content.size() > kReadLimit) {
                outcome = TooLarge;
                return std::nullopt;
            }
            // Set afresh so that a refusal from an earlier run of the callback would not outlast a
            // later success.
            outcome = Written;
            return std::move(ini.m_content);
        });
    // Tested before the general failure, which would otherwise hide the more specific exception.
    if (outcome == TooLarge) {
        throw EFileTooLarge(WriteRefusedText(path) + ": die Datei w\u00E4re gr\u00F6\u00DFer als " +
                            std::to_string(kReadLimit >> 20) + " MiB");
    }
    if (!written || outcome == Unreadable) {
        throw EWriteError(WriteRefusedText(path));
    }
}

// Only the first of several sections with the same name is found. A header on an unterminated last
// line yields the content size, which still differs from npos.
size_t IniFile::FindSectionBody(std::string_view section) const {
    for (size_t pos = 0; pos < m_content.size();) {
        LineSpan line = LineAt(m_content, pos);
        Parsed parsed = Parse(m_content, line);
        if (parsed.kind == Parsed::Header && SameIniName(parsed.name, section)) {
            return line.next;
        }
        pos = line.next;
    }
    return std::string::npos;
}

IniFile::KeySearch IniFile::FindKey(size_t body, std::string_view key) const {
    // sectionEnd starts at body, so a section without lines takes a new key directly below its
    // header.
    KeySearch search{std::string::npos, std::string::npos, body, {}};
    for (size_t pos = body; pos < m_content.size();) {
        LineSpan line = LineAt(m_content, pos);
        Parsed parsed = Parse(m_content, line);
        if (parsed.kind == Parsed::Header) {
            break;
        }
        if (parsed.kind == Parsed::Key && SameIniName(parsed.name, key)) {
            search.lineStart = line.start;
            search.lineNext = line.next;
            search.value = parsed.value;
            return search;
        }
        // In "[A]\r\nx=1\r\n\r\n[B]" the body starts at 5 and sectionEnd stops at 10, before the
        // blank line.
        if (!TrimBlanks(std::string_view(m_content).substr(line.start, line.textEnd - line.start)).empty()) {
            search.sectionEnd = line.next;
        }
        pos = line.next;
    }
    return search;
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    size_t body = FindSectionBody(section);
    if (body == std::string::npos) {
        return std::nullopt;
    }
    KeySearch search = FindKey(body, key);
    if (search.lineStart == std::string::npos) {
        return std::nullopt;
    }
    // An empty value is returned as an empty string, not as nothing, so ReadString does not put
    // its default in place of "key=".
    return std::string(search.value.substr(0, kValueLimit));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    return Read(section, key).value_or(std::string(defaultValue));
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    size_t body = FindSectionBody(section);
    if (body == std::string::npos) {
        EndLastLine(m_content.size());
        m_content.append("[").append(section).append("]").append(kLineEnd);
        m_content.append(KeyLine(key, value));
        return;
    }
    KeySearch search = FindKey(body, key);
    if (search.lineStart != std::string::npos) {
        // The whole line goes, including its end, so a line that ended in LF or in nothing now
        // ends in CR LF.
        m_content.replace(search.lineStart, search.lineNext - search.lineStart, KeyLine(key, value));
        return;
    }
    // After the section's last line that is not blank, so that blank lines stay before the next header.
    size_t at = search.sectionEnd + EndLastLine(search.sectionEnd);
    // With "[A]" as the whole content, sectionEnd is 3 and the added line end moves the insertion
    // to 5.
    m_content.insert(at, KeyLine(key, value));
}

size_t IniFile::EndLastLine(size_t at) {
    if (at == 0 || m_content[at - 1] == '\n') {
        return 0;
    }
    m_content.insert(at, kLineEnd);
    return kLineEnd.size();
}

// Ends without a full stop because Update appends the reason when the size is at fault.
std::string WriteRefusedText(const std::string& path) {
    return "In " + BytesToUtf8Lossy(path) + " kann nicht geschrieben werden";
}

}  // namespace quandrel
