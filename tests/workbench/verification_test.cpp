/*
 * Drives the two Compare buttons, for text and for a file, through the whole course of a
 * comparison: input checks, hashing with the selected type, the question whether to search all
 * types, and the search itself. Answers to the boxes are scripted, and each test then reads the
 * message boxes, status, selection, log and Outcome. Since one fixture often serves several rows,
 * the tests clear boxes and Outcome and count log entries from a mark taken before the click.
 */
#include "hash/hash_types.h"
#include "hash/md4.h"
#include "workbench/windows1252.h"
#include "workbench_fixture.h"

using namespace quandrel;

namespace {

// MD5 of "abc", which Prepare puts into both sources. It matches "Message Digest 5", index 1 of
// the type list, and mismatches "Message Digest 4" at index 0.
const char* const kMd5Abc = "900150983CD24FB0D6963F7D28E17F72";

// The German question is the same in both modes. The English one is spelled differently for text
// and file, so it stands in the rows that need it.
const char* const kNoTypeGerman =
    "Es wurde kein Checksummen-Verfahren ausgewählt\r\nSoll das passende Verfahren automatisch ermittelt "
    "werden?";
const char* const kMismatchGerman =
    "Die Checksumme unterscheidet sich von dem Text\r\n\r\nSollen alle verfügbaren Checksummen-Verfahren mit "
    "den "
    "Daten \r\nverglichen werden?";
// Expected in File mode as well, although it speaks of the text.
const char* const kMismatchEnglish =
    "The checksum do not match with the text\r\n\r\nCompare the data with all available checksumtypes?";

}  // namespace

// Lets one test body run in both modes: Prepare fills the fields and Compare presses the button
// that belongs to the source.
class VerificationTest : public WorkbenchTest {
protected:
    // Text mode on "abc", or File mode on a file holding "abc" (abc.txt).
    void Prepare(Source source, const std::string& reference) {
        // Both sources are filled whatever the mode; only the reference goes to the field of the
        // given one. The type selection is left alone, so a test may call Select before or after
        // this.
        port.SetFieldText(Field::Memo_Text, "abc");
        port.SetFieldText(Field::Edit_Dateipfad, folder.Write("abc.txt", "abc"));
        port.SetFieldText(source == Source::Text ? Field::Edit_Checksumme : Field::File_Checksumme,
                          reference);
    }
    void Compare(Source source) {
        source == Source::Text ? wb.Button_TextVergleichenClick() : wb.Button_DateiVergleichenClick();
    }
};

// The input checks stop at the first failure; declining the question about the type logs nothing.
TEST_F(VerificationTest, InputChecksInOrder) {
    const std::string file = folder.Write("abc.txt", "abc");
    struct Case {
        Source source;
        std::string source_text;  // the text, or the path
        const char* reference;
        const char* german;
        const char* english;
        DialogType type;
        const char* entry;  // empty for none
    } cases[] = {
        {Source::Text, "", "", "Es wurde kein Text eingegeben", "The textbox is empty", mtError,
         "(TEXTMODE) empty textbox"},
        {Source::Text, "abc", "", "Es wurde keine Checksumme eingegeben", "No checksum entered", mtError,
         "(TEXTMODE) No checksum entered"},
        {Source::Text, "abc", "00", kNoTypeGerman,
         "No checksummtype selected.\r\nSearching a fitting checksumtype automaticaly?", mtConfirmation, ""},
        {Source::File, "", "", "Es wurde keine Datei ausgewählt", "No file to compare selected", mtError,
         "(FILEMODE - ) no file to compare selected"},
        {Source::File, "/nowhere/abc.txt", "00", "Es wurde keine Datei ausgewählt",
         "No file to compare selected", mtError, "(FILEMODE - abc.txt) no file to compare selected"},
        {Source::File, folder.Path(), "00", "Es wurde keine Datei ausgewählt", "No file to compare selected",
         mtError, ""},  // a folder is no file; the log names the folder
        {Source::File, file, "", "Es wurde keine Checksumme eingegeben", "No checksum entered", mtError,
         "(FILEMODE - abc.txt) no checksum entered"},
        {Source::File, file, "00", kNoTypeGerman,
         "No checksummentype selected.\r\nSearching a fitting checksumtype automaticly?", mtConfirmation, ""},
    };
    // Nothing is ever selected in this test, so input that passes the other checks ends at the
    // question about the type.
    for (bool german : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.english) + " " + c.source_text + (german ? " (German)" : ""));
            UseGerman(german);
            port.MessageBoxes.clear();
            // A marker: hashing would replace it with a status of its own, so finding it again
            // below proves that the comparison stopped before reading any data.
            port.Status = "status before";
            wb.ResetOutcome();
            const size_t logged = LogEntries().size();
            port.SetFieldText(c.source == Source::Text ? Field::Memo_Text : Field::Edit_Dateipfad,
                              c.source_text);
            port.SetFieldText(c.source == Source::Text ? Field::Edit_Checksumme : Field::File_Checksumme,
                              c.reference);
            // Declines the question in the rows that ask it, so that no search starts and its box
            // stays the only one.
            answers = {mrNo};

            Compare(c.source);

            ASSERT_EQ(port.MessageBoxes.size(), 1u);
            EXPECT_EQ(port.MessageBoxes[0].Text, german ? c.german : c.english);
            EXPECT_EQ(port.MessageBoxes[0].Type, c.type);
            EXPECT_EQ(port.MessageBoxes[0].Buttons, c.type == mtError ? Buttons::Ok : Buttons::YesNo);
            if (c.type == mtError) {
                // Exactly one new entry is required even where the row gives no text. For the
                // folder row the entry depends on the test folder's name, so only its presence is
                // checked.
                ASSERT_EQ(LogEntries().size(), logged + 1);
                if (*c.entry != '\0') {
                    EXPECT_EQ(LogEntries().back(), std::string("14.12.2024: ") + c.entry);
                }
                // Outcome keeps two endings apart: unusable input counts as Failed, while
                // declining the search counts as NoMatch without a failure.
                EXPECT_TRUE(wb.Outcome().Failed);
            } else {
                EXPECT_EQ(LogEntries().size(), logged);
                EXPECT_TRUE(wb.Outcome().NoMatch);
                EXPECT_FALSE(wb.Outcome().Failed);
            }
            EXPECT_EQ(port.Selection, -1);
            EXPECT_EQ(port.Status, "status before");
        }
    }
}

TEST_F(VerificationTest, TextThatWindows1252CannotHoldIsRefusedBeforeHashing) {
    // Type and reference are both valid, which leaves the second character of the text, U+4E2D, as
    // the only reason to stop.
    Select("Message Digest 5");
    port.SetFieldText(Field::Memo_Text, "a\u4E2D");
    port.SetFieldText(Field::Edit_Checksumme, kMd5Abc);
    wb.Button_TextVergleichenClick();
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"The text contains characters that Windows-1252 cannot represent."});
    EXPECT_EQ(LogEntries(),
              std::vector<std::string>{"14.12.2024: (TEXTMODE) text contains characters outside "
                                       "Windows-1252"});
    // Still empty, so the text was refused before the creation of a checksum was announced.
    EXPECT_EQ(port.Status, "");
    EXPECT_TRUE(wb.Outcome().Failed);
}

// A reference matches when it equals one of the six renderings whole, byte for byte; hex in mixed
// case and blanks around it match only as pasted, which the status says.
TEST_F(VerificationTest, ReferenceMatchesOnlyAWholeRendering) {
    // The 16 digest bytes themselves, from which the UU and XX references are encoded. The first
    // row converts them to UTF-8, as the field holds text: a byte above 7F such as the leading 90
    // is no single byte there.
    const std::string raw = ClassOf<THash_MD5>().HashText("abc", FormatCopy);
    const std::string created = "Reference-checksum successful created!";
    // The status tells how the checksum was created and whether the reference had to be read
    // leniently. A mismatch therefore still expects the plain success text.
    struct Case {
        std::string reference;
        bool matches;
        std::string status;
    } cases[] = {
        {Windows1252ToUtf8(raw), true, created},  // the raw bytes, as the field shows them
        {kMd5Abc, true, created},
        {"900150983cd24fb0d6963f7d28e17f72", true, created},
        {"kAFQmDzST7DWlj99KOF/cg==", true, created},
        {EncodeDigest(raw, FormatUU), true, created},
        {EncodeDigest(raw, FormatXX), true, created},
        {"900150983cd24FB0D6963F7D28E17F72", true, created + " (letter case ignored)"},
        {std::string(" ") + kMd5Abc, true, created + " (spaces ignored)"},
        {std::string(kMd5Abc) + " ", true, created + " (spaces ignored)"},
        {"900150983CD24FB0D6963F7D28E17F7", false, created},
        {"kafqmdzst7dwlj99kof/cg==", false, created},  // only hex is read without regard to case
        {"\u4E2D", false, created},
    };
    for (Source source : {Source::Text, Source::File}) {
        // Two rows mark the limits: 31 of the 32 hex digits do not match, so a prefix is not
        // enough, and Base64 in the wrong letter case does not match either, since there the case
        // carries data.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.reference);
            Select("Message Digest 5");
            Prepare(source, c.reference);
            port.MessageBoxes.clear();
            // Only the mismatch rows ask a question. No ends them without a search, which keeps
            // the selection at index 1 and the boxes at one.
            answers = {mrNo};
            Compare(source);
            ASSERT_FALSE(port.MessageBoxes.empty());
            if (c.matches) {
                EXPECT_EQ(BoxTexts(), std::vector<std::string>{source == Source::Text
                                                                   ? "The checksum match with the text"
                                                                   : "The checksum match with the file"});
                // A match is told by an information box, which asks nothing.
                EXPECT_EQ(port.MessageBoxes[0].Type, mtInformation);
            } else {
                EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMismatchEnglish});
            }
            EXPECT_EQ(port.Status, c.status);
            EXPECT_EQ(port.Selection, 1);
        }
    }
}

// The order matters here: the mismatch must be in the log by the time the question appears, so it
// is recorded whether or not the user goes on to search.
TEST_F(VerificationTest, TextModeLogsMismatchBeforeAskingWhateverTheAnswer) {
    const std::string mismatch =
        "14.12.2024: (OTHER) checksum do not match with checksumtype: Message Digest 4";
    UseGerman(true);
    for (int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        port.MessageBoxes.clear();
        wb.ResetOutcome();
        Select("Message Digest 4");
        // An MD5 reference against the selected MD4 is a sure mismatch, and one that a search can
        // resolve at index 1.
        Prepare(Source::Text, kMd5Abc);
        const size_t logged = LogEntries().size();
        std::vector<std::string> atQuestion;
        // Looks at the log from inside the question, the one moment that shows what was written
        // before the user answered. Entries of the earlier pass are left out by starting at
        // logged.
        port.Answer = [&](const std::string&, DialogType, Buttons buttons) {
            if (buttons == Buttons::YesNo) {
                const std::vector<std::string> entries = LogEntries();
                atQuestion.assign(entries.begin() + static_cast<std::ptrdiff_t>(logged), entries.end());
                return answer;
            }
            // Reached for the box that reports the search's result, which has only an OK button.
            return mrOk;
        };

        wb.Button_TextVergleichenClick();

        EXPECT_EQ(atQuestion, std::vector<std::string>{mismatch});
        EXPECT_EQ(LogEntries().size(), logged + 1) << "a type found in Text mode is not logged";
        if (answer == mrNo) {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMismatchGerman});
            // After No the type the user chose stays selected; after Yes the selection moves to
            // the type that was found.
            EXPECT_EQ(port.Selection, 0);
            EXPECT_TRUE(wb.Outcome().NoMatch);
            EXPECT_FALSE(wb.Outcome().OtherTypeMatched);
        } else {
            EXPECT_EQ(BoxTexts(),
                      (std::vector<std::string>{kMismatchGerman,
                                                "Die Checksumme stimmt mit folgendem Checksummen-Verfahren "
                                                "überein:\r\nMessage Digest 5"}));
            EXPECT_EQ(port.MessageBoxes[1].Type, mtInformation);
            EXPECT_EQ(port.Selection, 1);
            // A match by another type clears the case of NoMatch and is kept as OtherTypeMatched,
            // so the first comparison's mismatch is still visible to a caller.
            EXPECT_FALSE(wb.Outcome().NoMatch);
            EXPECT_TRUE(wb.Outcome().OtherTypeMatched);
        }
        EXPECT_EQ(port.Status, "Referenz-Checksumme wurde erfolgreich erstellt");
    }
}

// Unlike Text mode, File mode writes the mismatch only once the search goes ahead. After No the
// log is still empty; after any other answer it holds the mismatch and then the type found.
TEST_F(VerificationTest, FileModeAsksFirstAndLogsOnlyWhenSearching) {
    Select("Message Digest 4");
    Prepare(Source::File, kMd5Abc);
    answers = {mrNo};
    wb.Button_DateiVergleichenClick();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMismatchEnglish});
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(port.Selection, 0);
    EXPECT_TRUE(wb.Outcome().NoMatch);

    // The second run needs no new preparation, because declining left the fields and the selection
    // as they were.
    port.MessageBoxes.clear();
    wb.ResetOutcome();
    answers = {mrCancel};  // anything but No goes on
    wb.Button_DateiVergleichenClick();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  kMismatchEnglish, "The checksum match with following checksumtype\r\nMessage Digest 5"}));
    EXPECT_EQ(LogEntries(),
              (std::vector<std::string>{
                  "14.12.2024: (OTHER) checksum do not match with checksumtype: Message Digest 4",
                  "14.12.2024: (FILEMODE - abc.txt) checksum matches with checksumtype: "
                  "Message Digest 5"}));
    EXPECT_EQ(port.Selection, 1);
    EXPECT_TRUE(wb.Outcome().OtherTypeMatched);
    EXPECT_FALSE(wb.Outcome().NoMatch);
}

TEST_F(VerificationTest, MissingTypeQuestionAnsweredYesSearches) {
    for (Source source : {Source::Text, Source::File}) {
        port.MessageBoxes.clear();
        // The Text pass leaves the found type selected. Without this reset the File pass would
        // simply match and never ask.
        port.Selection = -1;
        wb.ResetOutcome();
        Prepare(source, "900150983cd24fb0d6963f7d28e17f72");
        Compare(source);
        // The first box is the question and the second the result. No answer is scripted here, so
        // the fixture's own reply is what lets the search run.
        ASSERT_EQ(port.MessageBoxes.size(), 2u);
        EXPECT_EQ(port.MessageBoxes[1].Text,
                  "The checksum match with following checksumtype\r\nMessage Digest 5");
        EXPECT_EQ(port.Selection, 1);
        EXPECT_FALSE(wb.Outcome().NoMatch);
        EXPECT_FALSE(wb.Outcome().OtherTypeMatched) << "no type was selected";
    }
    // One entry for two searches: the type found is logged in File mode only.
    EXPECT_EQ(LogEntries(), std::vector<std::string>{"14.12.2024: (FILEMODE - abc.txt) checksum matches with "
                                                     "checksumtype: Message Digest 5"});
}

TEST_F(VerificationTest, FailedSearchReportsLogsAndClearsSelection) {
    struct Case {
        Source source;
        const char* entry;
    } cases[] = {
        {Source::Text, "14.12.2024: (TEXTMODE) the checksum do not match with any checksumtype"},
        {Source::File, "14.12.2024: (FILEMODE - abc.txt) the checksum do not match with any checksumtype"},
    };
    for (const Case& c : cases) {
        port.MessageBoxes.clear();
        wb.ResetOutcome();
        Select("Message Digest 4");
        // Four digits fit only short checksums, and no type in the list renders "abc" as "0000",
        // so the search runs through without a match.
        Prepare(c.source, "0000");
        // A made-up value that no comparison could produce, so any write to the generated checksum
        // would show up below.
        wb.GeneratedChecksum = {"Tiger", "0123"};
        Compare(c.source);
        ASSERT_EQ(port.MessageBoxes.size(), 2u);
        EXPECT_EQ(port.MessageBoxes[1].Text, "The checksum do not match with any checksumtype");
        EXPECT_EQ(port.MessageBoxes[1].Type, mtError);
        // A failed search is logged in both modes, whereas a successful one in Text mode is not.
        EXPECT_EQ(LogEntries().back(), c.entry);
        // Message Digest 4 was selected before the click. A search without a match does not return
        // to it but leaves nothing selected.
        EXPECT_EQ(port.Selection, -1);
        EXPECT_TRUE(wb.Outcome().NoMatch);
        // A comparison never touches the generated checksum, the fields or the Save buttons.
        EXPECT_EQ(wb.GeneratedChecksum.Value, "0123");
        EXPECT_EQ(port.FieldText(c.source == Source::Text ? Field::Edit_Checksumme : Field::File_Checksumme),
                  "0000");
        EXPECT_FALSE(port.SaveButtonEnabled(SaveButton::Button_TextSpeichern));
        EXPECT_FALSE(port.SaveButtonEnabled(SaveButton::Button_DateiSpeichern));
    }
}

// With no types to try, the search ends like any other that finds nothing, with the same message
// and no selection.
TEST_F(VerificationTest, EmptyTypeListMatchesNothing) {
    port.Types.clear();
    Prepare(Source::Text, kMd5Abc);
    wb.Button_TextVergleichenClick();
    EXPECT_EQ(BoxTexts().back(), "The checksum do not match with any checksumtype");
    EXPECT_EQ(port.Selection, -1);
}

TEST_F(VerificationTest, SilentModeAnswersYesAndShowsNothing) {
    wb.SetSilentMode(true);
    Prepare(Source::File, kMd5Abc);
    wb.Button_DateiVergleichenClick();  // no type: searches at once
    EXPECT_EQ(port.Selection, 1);
    Select("Message Digest 4");
    wb.Button_DateiVergleichenClick();  // a mismatch: searches at once
    // The selection went from 1 to 0 by the Select above, so being 1 again shows that the second
    // search ran without asking.
    EXPECT_EQ(port.Selection, 1);
    EXPECT_TRUE(port.MessageBoxes.empty());
    EXPECT_EQ(port.Status, "");
    // The first search logs the type found; the second logs the mismatch and then the type found,
    // which makes three. Silent mode holds back boxes and statuses but not the log.
    EXPECT_EQ(LogEntries().size(), 3u);

    EXPECT_EQ(wb.ShowMessageBox("de", "en", mtInformation, Buttons::Ok), mrYes);
    EXPECT_TRUE(port.MessageBoxes.empty());
}

TEST_F(VerificationTest, EngineErrorEndsComparisonWithSelectionKept) {
    // A locked file passes the check that a file is there and fails only when it is opened, so the
    // error arises inside the hashing.
    files.Locked.insert("/locked/data.bin");
    port.SetFieldText(Field::Edit_Dateipfad, "/locked/data.bin");
    port.SetFieldText(Field::File_Checksumme, kMd5Abc);
    // Runs once with a type selected, where the single comparison fails, and once with none, where
    // the search does.
    for (const char* type : {"Message Digest 4", ""}) {
        port.Selection = -1;
        if (*type != '\0') {
            Select(type);
        }
        const int selection = port.Selection;
        wb.ResetOutcome();
        // The error reaches the caller instead of becoming a message box, and Outcome must be
        // marked Failed on the way out.
        EXPECT_THROW(wb.Button_DateiVergleichenClick(), EFileError);
        // The status still announces the creation, because the exception leaves before a success
        // text could replace it.
        EXPECT_EQ(port.Status, "Creating reference-checksum...");
        EXPECT_EQ(port.Selection, selection);
        EXPECT_TRUE(wb.Outcome().Failed);
    }
}

TEST_F(VerificationTest, SearchReachesTheLastType) {
    // The reference is computed with the type itself, so the test does not depend on a written-out
    // value. To find it, the search has to get past the 27 types in front of CRC-32.
    Prepare(Source::Text, FindHashType("CRC-32")->HashText("abc", FormatHex));
    wb.Button_TextVergleichenClick();
    EXPECT_EQ(port.Selection, 27);
    EXPECT_EQ(BoxTexts().back(), "The checksum match with following checksumtype\r\nCRC-32");
}

TEST_F(VerificationTest, EarlierTypeWinsWhenTwoRenderingsAgree) {
    // XOR-16 and CRC-16 Standard both give "0000" for an empty file.
    port.SetFieldText(Field::Edit_Dateipfad, folder.Write("empty.bin", ""));
    port.SetFieldText(Field::File_Checksumme, "0000");
    wb.Button_DateiVergleichenClick();
    // Both types would match, so the position in the list decides: the search takes the first
    // match and reports that one alone.
    EXPECT_EQ(port.Selection, wb.FindTypeIndex("XOR-16"));
    EXPECT_EQ(BoxTexts().back(), "The checksum match with following checksumtype\r\nXOR-16");
}
