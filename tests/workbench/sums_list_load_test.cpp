// Load with a sums list: the current file's line gives the reference and the type; a list without
// the file's line, or a file that is neither a list nor a checksum file, changes nothing.
#include "workbench_fixture.h"

using namespace quandrel;

namespace {

// MD5 of "abc" in lower case. The tests expect it in upper case where the list settles the type,
// and in this very spelling where it does not.
constexpr const char* kMd5Abc = "900150983cd24fb0d6963f7d28e17f72";

// Starts each test with markers that no list here yields, the type Haval-128 and the reference
// "before", so that both a load and a refusal can be told from the state left behind.
class SumsListLoadTest : public WorkbenchTest {
protected:
    SumsListLoadTest() {
        Select("Haval-128");
        port.SetFieldText(Field::Edit_Dateipfad, "/data/sub/abc.txt");
        port.SetFieldText(Field::File_Checksumme, "before");
    }
    // Gives an empty name when nothing is selected, so -1 never reaches TypeEntry and a row can
    // expect "no type" as an empty string.
    std::string SelectedName() {
        const int index = port.SelectedType();
        return index < 0 ? std::string() : port.TypeEntry(index);
    }
};

// A name in a list is taken relative to the list's folder: "sub/abc.txt" in /data/SHA1SUMS is
// /data/sub/abc.txt, the current file. The list in /else/where can match by base name only.
TEST_F(SumsListLoadTest, TheFilesLineGivesTheReferenceAndTheType) {
    struct Case {
        const char* what;
        std::string listPath;
        std::string list;
        std::string type;   // selected afterwards; empty: none, so that Compare searches
        std::string value;  // File_Checksumme afterwards
    } cases[] = {
        {"name relative to the list's folder", "/data/SHA1SUMS",
         "0000000000000000000000000000000000000000  other.txt\r\n"
         "a9993e364706816aba3e25717850c26c9cd0d89d  sub/abc.txt\r\n",
         "SHA-1", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"base name, BSD tag", "/else/where/list", std::string("MD5 (abc.txt) = ") + kMd5Abc + "\n", "MD5",
         "900150983CD24FB0D6963F7D28E17F72"},
        {"the exact path beats an earlier base name", "/data/x.md5",
         "00000000000000000000000000000000  ../other/abc.txt\n" + std::string(kMd5Abc) + "  ./sub/abc.txt\n",
         "MD5", "900150983CD24FB0D6963F7D28E17F72"},
        {"no type hint", "/data/list.txt", std::string(kMd5Abc) + "  sub/abc.txt\n", "", kMd5Abc},
        {"CRC-32 turned round", "/data/sub/files.sfv", "; sfv\nabc.txt 352441C2\n", "CRC-32", "C2412435"},
    };
    // The rows share one window, so each starts with the type and reference of the row before. The
    // row without a type hint follows an MD5 row and thereby shows that the old selection is
    // cleared. In the last row 352441C2 is expected with its bytes reversed, as C2 41 24 35.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Text mode is set first, so that the File page afterwards must come from the load itself,
        // even though "Text" is passed as its first argument.
        port.ShowMode(Mode::Text);
        files.Files[c.listPath] = c.list;
        EXPECT_TRUE(wb.LoadChecksumFile("Text", true, c.listPath));
        EXPECT_EQ(port.Page, Mode::File);
        EXPECT_EQ(SelectedName(), c.type);
        EXPECT_EQ(port.FieldText(Field::File_Checksumme), c.value);
        EXPECT_EQ(port.FieldText(Field::Edit_Dateipfad), "/data/sub/abc.txt");
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SumsListLoadTest, AListWithoutTheFilesLineChangesNothing) {
    files.Files["/data/MD5SUMS"] = std::string(kMd5Abc) + "  other.txt\n";
    port.ShowMode(Mode::File);
    // Scripts the path that the file dialog returns, because this test goes through the button
    // instead of calling LoadChecksumFile.
    port.DialogResults = {"/data/MD5SUMS"};
    wb.Button_DateiLadenClick();
    EXPECT_EQ(BoxTexts().back(),
              "The list \r\n/data/MD5SUMS\r\nholds no line for the file \r\n/data/sub/abc.txt.");
    EXPECT_EQ(port.Status, "Error while loading the file!");
    EXPECT_EQ(SelectedName(), "Haval-128");
    EXPECT_EQ(port.FieldText(Field::File_Checksumme), "before");
    const std::vector<std::string> log = LogEntries();
    // The entry with the reason is the last but one. Without this assertion a shorter log would
    // make the unsigned size() - 2 wrap round and index far outside the vector.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2],
              today + ": (OTHER) Can´t open checksum-list: no line for the file /data/sub/abc.txt");
}

TEST_F(SumsListLoadTest, ChecksumFilesAndOtherFilesGoTheirOwnWays) {
    // An [Info] section makes a checksum file, even with list-like lines in it.
    files.Files["/data/a.md5"] = std::string("[Info]\nVersion=1.1\n") + kMd5Abc + "  sub/abc.txt\n";
    // The last line would fit the current file if this were read as a list. The refusal and the
    // version message show that [Info] is looked at first.
    EXPECT_FALSE(wb.LoadChecksumFile("File", true, "/data/a.md5"));
    EXPECT_NE(BoxTexts().back().find("current version: 1.1"), std::string::npos);
    // Neither a list nor a checksum file: the version message of a file without [Info].
    files.Files["/data/notes.txt"] = "just some\ntext\n";
    EXPECT_FALSE(wb.LoadChecksumFile("File", true, "/data/notes.txt"));
    // X takes the place of the version when the file names none.
    EXPECT_NE(BoxTexts().back().find("current version: X"), std::string::npos);
    EXPECT_EQ(port.FieldText(Field::File_Checksumme), "before");
}

TEST_F(SumsListLoadTest, ASidecarIsTheReferenceOfTheFileItIsNamedAfter) {
    // Maven Central's x.jar.sha256: the checksum alone, no line feed.
    const std::string sha256 =
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";  // of "abc"
    struct Case {
        const char* what;
        const char* content;  // of the file when Compare runs; null: the file is gone
        std::string box;
    } cases[] = {
        {"intact", "abc", "The checksum match with the file"},
        {"changed", "abd", "The checksum do not match with any checksumtype"},
        {"missing", nullptr, "No file to compare selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each pass, since the pass before may have changed or removed it. The
        // data file lies on disk, while its sidecar exists only in files.Files.
        const std::string path = folder.Write("data.jar", "abc");
        files.Files[path + ".sha256"] = sha256;
        port.SetFieldText(Field::Edit_Dateipfad, path);
        // Puts another type back, so that SHA-256 below has to come from this load and not from
        // the previous row.
        Select("Haval-128");
        ASSERT_TRUE(wb.LoadChecksumFile("File", true, path + ".sha256"));
        EXPECT_EQ(SelectedName(), "SHA-256");
        EXPECT_EQ(port.FieldText(Field::File_Checksumme),
                  "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
        // The file is swapped or removed between loading and comparing. The load therefore
        // succeeds in every row, and only the comparison, which reads the file itself, can see the
        // difference.
        if (c.content != nullptr) {
            folder.Write("data.jar", c.content);
        } else {
            std::remove(path.c_str());
        }
        wb.Button_DateiVergleichenClick();
        // Only the last box counts: boxes pile up over the rows, and in the changed row the
        // question about searching all types comes before the final answer.
        EXPECT_EQ(BoxTexts().back(), c.box);
    }
}

// Whatever the layout, the reference ends up as plain upper-case hex. In the Base64 row, for
// example, the first four characters "kAFQ" decode to the bytes 90 01 50, the start of the
// expected value. In the hashdeep row the md5 column wins because it stands before sha256.
TEST_F(SumsListLoadTest, MoreLayoutsGiveTheReference) {
    struct Case {
        const char* what;
        std::string listPath;
        std::string list;
        std::string type;
        std::string value;
    } cases[] = {
        {"byte-order mark", "/data/MD5SUMS", "\xEF\xBB\xBF" + std::string(kMd5Abc) + "  sub/abc.txt\r\n",
         "MD5", "900150983CD24FB0D6963F7D28E17F72"},
        {"Windows name", "/data/MD5SUMS", std::string(kMd5Abc) + " *sub\\abc.txt\r\n", "MD5",
         "900150983CD24FB0D6963F7D28E17F72"},
        {"gpg --print-md", "/data/sub/abc.txt.md5",
         "abc.txt: 90 01 50 98 3C D2 4F B0  D6 96 3F 7D 28 E1 7F 72\n", "MD5",
         "900150983CD24FB0D6963F7D28E17F72"},
        {"Base64", "/data/CHECKSUMS", "MD5 (sub/abc.txt) = kAFQmDzST7DWlj99KOF/cg==\n", "MD5",
         "900150983CD24FB0D6963F7D28E17F72"},
        {"hashdeep: its first checksum", "/data/hashdeep.txt",
         "%%%% HASHDEEP-1.0\n%%%% size,md5,sha256,filename\n3," + std::string(kMd5Abc) +
             ",ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad,sub/abc.txt\n",
         "MD5", "900150983CD24FB0D6963F7D28E17F72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.Files[c.listPath] = c.list;
        EXPECT_TRUE(wb.LoadChecksumFile("File", true, c.listPath));
        // "MD5" is the published MD5 where the list has it, else the type of the same digest.
        EXPECT_TRUE(SelectedName() == c.type || SelectedName() == "Message Digest 5") << SelectedName();
        EXPECT_EQ(port.FieldText(Field::File_Checksumme), c.value);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SumsListLoadTest, ALengthTheTypeListLacksIsSaidAndChangesNothing) {
    // b2sum -l 256 --tag: no type of the list computes BLAKE2b-256, so Compare could only fail.
    files.Files["/data/CHECKSUMS"] =
        "BLAKE2b-256 (sub/abc.txt) = bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319\n";
    // The line does belong to the current file, and its 64 digits would also fit SHA-256. The type
    // named in the tag decides, so the load is refused and no type is chosen by length.
    EXPECT_FALSE(wb.LoadChecksumFile("File", true, "/data/CHECKSUMS"));
    EXPECT_EQ(
        BoxTexts().back(),
        "The list \r\n/data/CHECKSUMS\r\nnames the type BLAKE2b-256, which the type list does not hold; "
        "check it with quandrel -c.");
    EXPECT_EQ(SelectedName(), "Haval-128");
    EXPECT_EQ(port.FieldText(Field::File_Checksumme), "before");
}

TEST_F(SumsListLoadTest, AListOfOneTypeWithoutALineOfItSaysWhere) {
    // A sidecar holding a checksum of another length than its name's type.
    files.Files["/data/sub/abc.txt.sha256"] = "# made by hand\n" + std::string(kMd5Abc) + "\n";
    EXPECT_FALSE(wb.LoadChecksumFile("File", true, "/data/sub/abc.txt.sha256"));
    EXPECT_EQ(
        BoxTexts().back(),
        "The list \r\n/data/sub/abc.txt.sha256\r\nholds no checksum line Quandrel can read. Line 2: expected "
        "a SHA256 checksum (64 hex digits or Base64) and the file's name.");
    EXPECT_EQ(LogEntries().front(),
              today + ": (OTHER) Can´t open checksum-list: line 2 is no SHA256 checksum line");
    // The 32 digits would fit MD5, yet the load does not fall back to it: type and reference keep
    // their markers.
    EXPECT_EQ(SelectedName(), "Haval-128");
    EXPECT_EQ(port.FieldText(Field::File_Checksumme), "before");
}

}  // namespace
