// The INI store of checksum files and the configuration: load a file once, read and write many
// keys, save it with one replace.
//
//   IniFile ini = IniFile::Load(files, path);
//   std::string version = ini.ReadString("Info", "Version", "X");
//   IniFile::Update(files, path, [](IniFile& ini) { ini.WriteString("Info", "Version", "1.2"); });
//   // throws EWriteError when the file system refuses or the file would grow too large
//
// Section and key names match without regard to case; a value is the text after the first "=" of
// its line without leading and trailing blanks, read up to 2047 characters. A missing file, section
// or key reads as the default. Writing replaces the first occurrence of a key, or adds the key at the
// end of its section, or the section at the end of the file; every other line stays byte for byte.
//
// The store works on the file's raw bytes (Windows-1252); callers convert texts, never paths. It
// writes CR LF after every line it writes and reads lines ended by CR LF or LF.
//
// Reading is bounded so that a file that is no INI file costs little: only the first kReadLimit
// bytes are read (keys beyond them count as missing), and of each line only the first kLineLimit
// bytes are looked at. The bound lies far beyond any real checksum or configuration file. A file
// read only in part is never written back, as that would cut it off, and a write whose result
// would exceed the bound is refused, so that every file written here reads back whole.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/file_access.h"

namespace quandrel {

class IniFile {
public:
    static constexpr size_t kReadLimit = size_t{32} << 20;
    static constexpr size_t kLineLimit = size_t{64} << 10;
    static constexpr size_t kValueLimit = 2047;

    // An empty file, as a missing one reads.
    IniFile() = default;
    // The file's bytes, read whole.
    explicit IniFile(std::string_view content);

    // Reads the file through files: a missing or unreadable file reads as empty; a file longer
    // than kReadLimit is read in part.
    static IniFile Load(FileAccess& files, const std::string& path);

    // Loads the file, lets change write its keys and replaces the file with the result, with no
    // other update of the file in between. Throws EWriteError when the file system refuses, when
    // the file was read only in part, or when the result would exceed kReadLimit; the file then
    // stays as it was; EFileTooLarge for the size.
    static void Update(FileAccess& files, const std::string& path,
                       const std::function<void(IniFile&)>& change);

    // Whether the file has a section of that name.
    bool HasSection(std::string_view section) const { return FindSectionBody(section) != std::string::npos; }
    // The key's value, or nothing when the section or the key is missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes as they stand after the writes.
    const std::string& Content() const { return m_content; }
    // Whether the whole file was read, so that it may be written back.
    bool Complete() const { return m_complete; }
    // Whether the file existed when it was loaded.
    bool Found() const { return m_found; }

private:
    static IniFile FromText(FileText text);

    // Where a key's line is, or where a new key of the section goes.
    struct KeySearch {
        size_t lineStart;  // npos when the section has no such key
        size_t lineNext;
        size_t sectionEnd;  // after the section's last line that is not blank
        std::string_view value;
    };

    // The offset of the line after the first header of the section, or npos.
    size_t FindSectionBody(std::string_view section) const;
    KeySearch FindKey(size_t body, std::string_view key) const;
    // Gives the line that ends at offset at its missing line end; returns the bytes inserted.
    size_t EndLastLine(size_t at);

    // The file's bytes: kept whole rather than as parsed lines, so that a file of a million short
    // lines costs one megabyte, and every line a write does not touch stays byte for byte.
    std::string m_content;
    bool m_complete = true;
    bool m_found = false;
    bool m_readable = true;
};

// A write refused because the file would grow beyond IniFile::kReadLimit (or already has).
class EFileTooLarge : public EWriteError {
public:
    using EWriteError::EWriteError;
};

// The message of a refused write of path ("In <path> kann nicht geschrieben werden").
std::string WriteRefusedText(const std::string& path);

// Case-insensitive comparison of two Windows-1252 names, as INI names are matched.
bool SameIniName(std::string_view a, std::string_view b);

}  // namespace quandrel
