// The further types (SHA-2, SHA-3, BLAKE2, xxHash, CRC-32C) wherever a type goes: creation and
// comparison in both modes and every rendering, the type search after the first 28, checksum files.
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "workbench_fixture.h"

using namespace quandrel;

namespace {

// SHA-256 of "abc", as sha256sum prints it.
const char* const kSha256Abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Only the types from index 28 of port.Types on are tested here, so a type added at the end of
// that list is covered without a change to the tests.
class FurtherTypesTest : public WorkbenchTest {
protected:
    // Needs at least 28 entries in port.Types, because forming begin() + 28 beyond the end is
    // undefined behaviour.
    std::vector<std::string> FurtherTypes() {
        return std::vector<std::string>(port.Types.begin() + 28, port.Types.end());
    }
};

// The expected digests come from the hash class itself, so this checks how the workbench carries a
// type, not whether the digest is right.
TEST_F(FurtherTypesTest, CreateAndCompareInBothModesAndEveryRendering) {
    const std::string path = folder.Write("abc.txt", "abc");
    port.SetFieldText(Field::Memo_Text, "abc");
    port.SetFieldText(Field::Edit_Dateipfad, path);
    for (const std::string& type : FurtherTypes()) {
        SCOPED_TRACE(type);
        const THashClass cls = FindHashTypeByDisplayName(type);
        // ASSERT ends the whole test at an unknown name, since cls is dereferenced below.
        ASSERT_NE(cls, nullptr);
        Select(type);
        // Memo and file hold the same three bytes, so both fields must show the same digest.
        wb.Button_TextErstellenClick();
        wb.Button_DateiErstellenClick();
        EXPECT_EQ(port.FieldText(Field::Edit_Checksumme), cls->HashText("abc", FormatHex));
        EXPECT_EQ(port.FieldText(Field::File_Checksumme), cls->HashText("abc", FormatHex));
        EXPECT_EQ(wb.GeneratedChecksum.TypeName, type);
        // Digests of more than 45 bytes take two UU and XX lines.
        for (int32_t format : {FormatHex, FormatHexLower, FormatMime64, FormatUU, FormatXX}) {
            // Boxes pile up otherwise, and BoxTexts() has to hold just the two of this format.
            port.MessageBoxes.clear();
            port.SetFieldText(Field::Edit_Checksumme, cls->HashText("abc", format));
            port.SetFieldText(Field::File_Checksumme, cls->HashText("abc", format));
            wb.Button_TextVergleichenClick();
            wb.Button_DateiVergleichenClick();
            EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The checksum match with the text",
                                                            "The checksum match with the file"}))
                << format;
        }
    }
    // A match with the selected type leaves no log entry, unlike the mismatch and search in the
    // next test.
    EXPECT_TRUE(LogEntries().empty());
}

TEST_F(FurtherTypesTest, TypeSearchFindsSha256AfterTheFirst28) {
    Select("Message Digest 5");
    port.SetFieldText(Field::Edit_Dateipfad, folder.Write("abc.txt", "abc"));
    port.SetFieldText(Field::File_Checksumme, kSha256Abc);
    wb.Button_DateiVergleichenClick();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "The checksum do not match with the text\r\n\r\nCompare the data with all available "
                  "checksumtypes?",
                  "The checksum match with following checksumtype\r\nSHA-256"}));
    EXPECT_EQ(LogEntries(),
              (std::vector<std::string>{
                  "14.12.2024: (OTHER) checksum do not match with checksumtype: Message Digest 5",
                  "14.12.2024: (FILEMODE - abc.txt) checksum matches with checksumtype: SHA-256"}));
    // A successful search also changes state: the type found replaces Message Digest 5 both in the
    // selection and in the hash manager.
    EXPECT_EQ(port.TypeEntry(port.Selection), "SHA-256");
    EXPECT_EQ(wb.HashManager().Algorithm(), "SHA-256");
    EXPECT_TRUE(wb.Outcome().OtherTypeMatched);
    EXPECT_FALSE(wb.Outcome().NoMatch);
}

// The slash in the name has to survive saving and loading, as the type is found again by this
// text.
TEST_F(FurtherTypesTest, ChecksumFileKeepsTheDisplayName) {
    Select("SHA-512/256");
    port.SetFieldText(Field::Memo_Text, "abc");
    wb.Button_TextErstellenClick();
    ASSERT_TRUE(wb.SaveChecksumFile("Text", true, "/sums/abc.chksum"));
    // The searched text spans two lines, so it also fixes that Value follows Typ directly, with
    // CRLF between them.
    EXPECT_NE(files.Files["/sums/abc.chksum"].find("Typ=SHA-512/256\r\nValue=" +
                                                   FindHashType("SHA-512/256")->HashText("abc", FormatHex)),
              std::string::npos);
    // Selection and field are emptied first, so the checks below can pass only with what the file
    // supplies.
    port.SelectType(-1);
    port.SetFieldText(Field::Edit_Checksumme, "");
    ASSERT_TRUE(wb.LoadChecksumFile("Text", true, "/sums/abc.chksum"));
    EXPECT_EQ(port.TypeEntry(port.Selection), "SHA-512/256");
    EXPECT_EQ(port.FieldText(Field::Edit_Checksumme),
              FindHashType("SHA-512/256")->HashText("abc", FormatHex));
}

}  // namespace
