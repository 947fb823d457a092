/*
 * Tests the INI reader and writer on text in memory: which value a lookup finds, which bytes a
 * write changes, and what happens with huge, unreadable or refused files. Some tests build an
 * IniFile straight from a string and compare its Content(); the others go through Load and Update
 * with MemoryFiles as the file system, where EndlessStream plays a file too big to hold. Update is
 * treated as one unit: load, run the callback on the loaded text, then replace the file once.
 * Where it throws, the tests check that nothing was written or that the old content still stands.
 */
#include "workbench/ini_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

using namespace quandrel;

namespace {

// Files in memory; a stream factory stands in for files that are not really there.
class MemoryFiles : public FileAccess {
public:
    // A path listed only in unreadable does not exist here; a locked file must be entered in files
    // as well.
    bool Exists(const std::string& path) override {
        return files.count(path) != 0 || streams.count(path) != 0;
    }
    // A stream factory wins over the other two containers. A path found in none of them makes
    // files.at throw std::out_of_range, so callers ask Exists first.
    std::unique_ptr<TStream> OpenForReading(const std::string& path) override {
        if (streams.count(path) != 0) {
            // The factory runs at every open, so each reader gets a stream object of its own.
            return streams[path]();
        }
        if (unreadable.count(path) != 0) {
            throw EFileError("Datei " + path + " kann nicht geöffnet werden");
        }
        return std::make_unique<MemoryStream>(files.at(path));
    }
    // Counts the attempt before it may refuse, so replaces == 0 means that no write was even
    // tried. A refusal returns false and leaves the old content alone.
    bool Replace(const std::string& path, std::string_view content) override {
        ++replaces;
        if (refuseWrites) {
            return false;
        }
        files[path] = std::string(content);
        return true;
    }

    std::map<std::string, std::string> files;
    std::map<std::string, std::function<std::unique_ptr<TStream>()>> streams;
    std::set<std::string> unreadable;
    bool refuseWrites = false;
    int replaces = 0;
};

// Bytes without end: a line pattern repeated for ever, counting what was delivered.
class EndlessStream : public TStream {
public:
    // The counter belongs to the caller and must outlive the stream. The pattern must not be
    // empty, because Read divides by its size.
    EndlessStream(std::string pattern, int64_t* delivered)
        : m_pattern(std::move(pattern)), m_delivered(delivered) {}
    // Claims 1 TiB (2 to the power of 40 bytes), so a reader that allocated by this size would
    // fail.
    int64_t Size() override { return int64_t{1} << 40; }
    // Does not rewind: the position follows from the shared counter alone, so only setting that to
    // 0 starts the pattern again.
    void SeekToStart() override {}
    // Always delivers the full count and never reports an end, so the reader has to stop by its
    // own limit.
    int64_t Read(uint8_t* buffer, int64_t count) override {
        // Resumes inside the pattern where the last read stopped. With 9 pattern bytes and 20
        // delivered, at is 2; a read of 10 then copies 7 bytes to the end of the pattern and 3
        // from its start.
        size_t at = static_cast<size_t>(*m_delivered % static_cast<int64_t>(m_pattern.size()));
        for (int64_t i = 0; i < count;) {
            const size_t n = std::min(m_pattern.size() - at, static_cast<size_t>(count - i));
            std::memcpy(buffer + i, m_pattern.data() + at, n);
            i += static_cast<int64_t>(n);
            at = 0;
        }
        *m_delivered += count;
        return count;
    }

private:
    std::string m_pattern;
    int64_t* m_delivered;
};

TEST(IniStore, ReadsValuesAsTheFileHoldsThem) {
    using namespace std::string_literals;
    // The s suffix keeps the full length; as a plain character pointer the text would end at the
    // NUL in the Bin line.
    const IniFile ini(
        "Orphan=before any section\r\n"
        "[Info]\r\n"
        "Version=1.2\r\n"
        "  hint  =  spaced value \t\r\n"
        "Equation=a=b=c\r\n"
        "Empty=\r\n"
        "; Comment=not a key\r\n"
        "Bin\0ary=x\r\n"
        "Version=second\r\n"
        "  [ checksumme ]  \n"  // LF only, blanks around the name
        "TYP=Message Digest 5\n"
        "\xC4nderung=umlaut\n"  // "Änderung" in Windows-1252
        "[Info]\r\n"
        "Version=duplicate section\r\n"
        "Late=in the duplicate\r\n"
        "[Other]\r\n"
        "Value=other"s);  // no line end on the last line
    // No value in the text is a capital X, so an expected X means that the default came back and
    // the key was not found.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Info", "Version", "1.2"},  // the first of a duplicate key and section
        {"INFO", "version", "1.2"},
        {"Info", "Hint", "spaced value"},
        {"Info", "Equation", "a=b=c"},
        {"Info", "Empty", ""},  // present and empty is not missing
        {"Info", "Comment", "X"},
        {"Info", "; Comment", "not a key"},  // no comment syntax: the whole name counts
        {"Info", "Binary", "X"},
        {"Info", "Late", "X"},  // only the first of a duplicate section is read
        {"Checksumme", "Typ", "Message Digest 5"},
        {"Checksumme", "\xE4nderung", "umlaut"},  // Windows-1252 letters fold too
        {"Checksumme", "Version", "X"},           // keys belong to their own section only
        {"Other", "Value", "other"},
        {"Missing", "Version", "X"},
        {"", "Orphan", "X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.ReadString(c.section, c.key, "X"), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(IniFile().ReadString("Info", "Version", "default"), "default");
}

TEST(IniStore, ValuesAreReadUpTo2047Characters) {
    // The last 953 of the 3000 characters are dropped without an error.
    const std::string value(3000, 'v');
    IniFile ini("[S]\r\nK=" + value + "\r\n");
    EXPECT_EQ(ini.ReadString("S", "K", ""), value.substr(0, 2047));
}

// Sections stand in the order of their first write, with no blank line between them, and the
// second Info key joins the section already there.
TEST(IniStore, ANewFileHasCrLfAfterEveryLine) {
    IniFile ini;
    ini.WriteString("Info", "Version", "1.2");
    ini.WriteString("Info", "FileType", "Text-Checksumfile");
    ini.WriteString("Checksumme", "Typ", "Message Digest 5");
    EXPECT_EQ(
        ini.Content(),
        "[Info]\r\nVersion=1.2\r\nFileType=Text-Checksumfile\r\n[Checksumme]\r\nTyp=Message Digest 5\r\n");
}

TEST(IniStore, WritingKeepsEveryOtherLineByteForByte) {
    IniFile ini(
        "; hand-written\n"
        "[Info]\n"
        "version = 1.0 \n"
        "Valve=ABC\n"
        "\n"
        "[Checksumme]\r\n"
        "Typ=CRC-32\r\n"
        "[info]\r\n"
        "Version=duplicate\r\n"
        "[Last]\r\n"
        "Key=no line end");
    ini.WriteString("INFO", "Version", "1.2");   // replaces the first occurrence, in its own spelling
    ini.WriteString("Info", "Hint", "new key");  // after the last line of its section, before the blank
    ini.WriteString("Last", "Added", "x");       // ends the unterminated last line first
    ini.WriteString("Language", "German", "0");  // a new section at the end
    // A replaced line takes the key spelling of the caller and a CRLF, even among LF lines:
    // "version = 1.0 " becomes "Version=1.2". The second info section stays as it was, since
    // writes, like reads, use the first one.
    EXPECT_EQ(ini.Content(),
              "; hand-written\n"
              "[Info]\n"
              "Version=1.2\r\n"
              "Valve=ABC\n"
              "Hint=new key\r\n"
              "\n"
              "[Checksumme]\r\n"
              "Typ=CRC-32\r\n"
              "[info]\r\n"
              "Version=duplicate\r\n"
              "[Last]\r\n"
              "Key=no line end\r\n"
              "Added=x\r\n"
              "[Language]\r\n"
              "German=0\r\n");
}

TEST(IniStore, ANewKeyFollowsAHeaderWithoutLineEnd) {
    IniFile ini("[Language]");
    // The header has to be ended first, or the key would be glued to it as "[Language]English=1".
    ini.WriteString("Language", "English", "1");
    EXPECT_EQ(ini.Content(), "[Language]\r\nEnglish=1\r\n");
}

TEST(IniStore, UpdatesWithOneReplace) {
    MemoryFiles files;
    files.files["/c/ChecksumConfig.ini"] = "[Form]\r\nSilentMode=1\r\n[Language]\r\nGerman=1\r\n";
    // The callback works on the loaded text in memory, so two writes still cost a single Replace.
    IniFile::Update(files, "/c/ChecksumConfig.ini", [](IniFile& ini) {
        EXPECT_EQ(ini.ReadString("Form", "SilentMode", "0"), "1");
        ini.WriteString("Language", "German", "0");
        ini.WriteString("Language", "English", "1");
    });
    EXPECT_EQ(files.replaces, 1);
    EXPECT_EQ(files.files["/c/ChecksumConfig.ini"],
              "[Form]\r\nSilentMode=1\r\n[Language]\r\nGerman=0\r\nEnglish=1\r\n");

    // A missing file is no error: the callback runs on an empty IniFile, Found() tells it so, and
    // the result creates the file.
    IniFile::Update(files, "/c/new.chksum", [](IniFile& ini) {
        EXPECT_FALSE(ini.Found());
        EXPECT_EQ(ini.ReadString("Info", "Version", "X"), "X");
        ini.WriteString("Info", "Version", "1.2");
    });
    EXPECT_EQ(files.files["/c/new.chksum"], "[Info]\r\nVersion=1.2\r\n");
}

TEST(IniStore, ARefusedWriteThrowsNamingTheFile) {
    MemoryFiles files;
    files.files["/c/a.chksum"] = "[Info]\r\n";
    files.refuseWrites = true;
    // A try block instead of EXPECT_THROW, because the message with the path is checked too.
    try {
        IniFile::Update(files, "/c/a.chksum",
                        [](IniFile& ini) { ini.WriteString("Info", "Version", "1.2"); });
        FAIL() << "no EWriteError";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "In /c/a.chksum kann nicht geschrieben werden");
    }
    EXPECT_EQ(files.files["/c/a.chksum"], "[Info]\r\n");
}

TEST(IniStore, AHugeFileIsReadOnlyUpToTheBoundAndNeverWrittenBack) {
    MemoryFiles files;
    int64_t delivered = 0;
    // Binary junk without end; an INI text shows up in it only far beyond the bound.
    files.streams["/big"] = [&] {
        // The length 9 is needed since the second byte is a NUL. The pattern has no line break, so
        // [Info] never begins a line and is not taken for a header.
        return std::make_unique<EndlessStream>(std::string("\x01\x00\xFF[Info]", 9), &delivered);
    };
    IniFile ini = IniFile::Load(files, "/big");
    // One byte past the limit is allowed, as it lets a reader tell a file of exactly the limit
    // from a longer one.
    EXPECT_LE(delivered, static_cast<int64_t>(IniFile::kReadLimit + 1));
    EXPECT_FALSE(ini.Complete());
    EXPECT_EQ(ini.ReadString("Info", "Version", "X"), "X");

    // Lines of text: the keys inside the bound are read, the last cut line is not.
    delivered = 0;
    // With the counter back at 0 the text starts at [Info]. The section repeats every 1028 bytes,
    // and the first copy lies whole inside the bound.
    files.streams["/lines"] = [&] {
        return std::make_unique<EndlessStream>(
            "[Info]\r\nVersion=1.2\r\nHint=" + std::string(1000, 'h') + "\r\n", &delivered);
    };
    IniFile lines = IniFile::Load(files, "/lines");
    EXPECT_EQ(lines.ReadString("info", "version", "X"), "1.2");
    EXPECT_EQ(lines.ReadString("Info", "Hint", "X"), std::string(1000, 'h'));
    EXPECT_LE(lines.Content().size(), IniFile::kReadLimit);

    bool changed = false;
    // An incomplete file is refused before the callback runs, since writing back the part that was
    // read would cut off the rest. The stream goes on from the old counter value, perhaps in
    // mid-line, which does not matter here.
    EXPECT_THROW(IniFile::Update(files, "/lines", [&](IniFile&) { changed = true; }), EFileTooLarge);
    EXPECT_FALSE(changed);
    EXPECT_EQ(files.replaces, 0);
}

TEST(IniStore, AWriteNearTheBoundReadsBackWholeOrIsRefused) {
    // Long comment lines fill the file up to a few bytes below the bound.
    const std::string line = ";" + std::string(60000, 'c') + "\r\n";
    std::string filler;
    // Leaves at least 40 bytes free, the largest room in the table, so the unsigned subtraction
    // for the padding cannot wrap around.
    while (filler.size() + line.size() <= IniFile::kReadLimit - 40) {
        filler += line;
    }
    // With 23 bytes of room the result is exactly kReadLimit bytes long and still accepted; with
    // 22 it would be one byte over.
    struct Case {
        size_t room;  // bytes left below the bound before the write
        bool written;
    } cases[] = {{40, true}, {23, true}, {22, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        MemoryFiles files;
        // The write ends the last line (2 bytes) and adds "[Info]\r\n" (8) and "Version=1.2\r\n" (13).
        const std::string before = filler + std::string(IniFile::kReadLimit - filler.size() - c.room, ';');
        files.files["/c/a.chksum"] = before;
        auto write = [](IniFile& ini) { ini.WriteString("Info", "Version", "1.2"); };
        if (c.written) {
            IniFile::Update(files, "/c/a.chksum", write);
            // Loading again shows that a file filled to the last byte counts as complete, so its
            // final line is not dropped as cut.
            EXPECT_EQ(IniFile::Load(files, "/c/a.chksum").ReadString("Info", "Version", "X"), "1.2");
        } else {
            try {
                // The loaded file fits and only the added lines make it too big, so this exception
                // cannot come before the callback writes, unlike the one for a file that is
                // already too large.
                IniFile::Update(files, "/c/a.chksum", write);
                FAIL() << "no EFileTooLarge";
            } catch (const EFileTooLarge& e) {
                EXPECT_STREQ(e.what(),
                             "In /c/a.chksum kann nicht geschrieben werden: die Datei w\u00E4re "
                             "gr\u00F6\u00DFer als 32 MiB");
            }
            EXPECT_EQ(files.files["/c/a.chksum"], before);
        }
    }
}

TEST(IniStore, ALongLineIsSkippedAndTheFollowingKeysRead) {
    // The junk value is 307200 bytes long. The scan must go on to the real line end, or Version
    // would be lost; the long value itself is still readable, cut to 2047 characters.
    const std::string file = "[Info]\r\nJunk=" + std::string(300 << 10, 'j') + "\r\nVersion=1.2\r\n";
    IniFile ini(file);
    EXPECT_EQ(ini.ReadString("Info", "Version", "X"), "1.2");
    EXPECT_EQ(ini.ReadString("Info", "Junk", "X"), std::string(2047, 'j'));
    // A key name that begins beyond the part of a line that is looked at is no key.
    IniFile hidden("[Info]\r\n" + std::string(IniFile::kLineLimit, ' ') + "Version=1.2\r\n");
    // Blanks before a key are normally skipped, so only the line limit hides this one.
    EXPECT_EQ(hidden.ReadString("Info", "Version", "X"), "X");
}

TEST(IniStore, AnUnreadableFileReadsAsEmptyAndIsNotOverwritten) {
    MemoryFiles files;
    files.files["/locked"] = "[Info]\r\nVersion=1.2\r\n";
    // The path is now in both containers: it exists, but opening it throws.
    files.unreadable.insert("/locked");
    IniFile ini = IniFile::Load(files, "/locked");
    EXPECT_EQ(ini.ReadString("Info", "Version", "X"), "X");
    try {
        // Load hides the read error behind an empty IniFile, but Update must not build on that, or
        // the file would be replaced by the new key alone. It throws the same error as for a
        // refused write.
        IniFile::Update(files, "/locked", [](IniFile& ini) { ini.WriteString("Info", "Version", "1.0"); });
        FAIL() << "no EWriteError";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "In /locked kann nicht geschrieben werden");
    }
    EXPECT_EQ(files.files["/locked"], "[Info]\r\nVersion=1.2\r\n");
}

}  // namespace
