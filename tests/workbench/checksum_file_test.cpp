/*
 * Runs the saving and loading of checksum files against the fixture's scripted dialogs, fields,
 * message boxes and file store. A test first puts file contents and dialog results in place, then
 * calls a button handler or SaveChecksumFile and LoadChecksumFile directly, and last compares the
 * stored bytes, the status, the boxes and the log. Tests that need a successful save call
 * CreateMd5OfAbc beforehand, because saving refuses while no checksum has been created. Loading
 * fills a field and the type selection but leaves the created checksum alone.
 */
#include <optional>

#include "workbench_fixture.h"

using namespace quandrel;

namespace {

constexpr const char* kHinweis =
    "Hinweis=Den Text in dieser Datei nicht ver\xE4ndern, da die Daten sonst nicht mehr korrekt erkannt "
    "werden "
    "k\xF6nnen\r\n";
constexpr const char* kHint =
    "Hint=Please do not change the content in this file, otherwise the data may not recognized "
    "correctly!\r\n";

// A checksum file as the program writes it.
std::string ChecksumFile(const std::string& version, const std::string& kind, const std::string& type,
                         const std::string& value) {
    // Only the exact word "Text" gives the text pair; any other kind gives the file pair. FileType
    // and Dateityp are derived from this one flag, so the two keys can't contradict each other in
    // a file built here.
    const bool text = kind == "Text";
    // The arguments go in unchecked, which lets the reader tests build files that must be refused:
    // an empty type gives the line "Typ=", and a value of X gives "Value=X".
    return "[Info]\r\nVersion=" + version +
           "\r\nFileType=" + (text ? "Text-Checksumfile" : "File-Checksumfile") +
           "\r\nDateityp=" + (text ? "Text-Checksummendatei" : "Datei-Checksummendatei") + "\r\n" + kHinweis +
           kHint + "[Checksumme]\r\nTyp=" + type + "\r\nValue=" + value + "\r\n";
}

// Upper-case hex, since the created value is compared character by character. The checksum list
// tests expect the same digits in lower case.
constexpr const char* kMd5Abc = "900150983CD24FB0D6963F7D28E17F72";
// The settings file in the fixture's file store. The loading test looks for it to tell whether a
// load also wrote the language.
constexpr const char* kConfig = "/home/user/.config/quandrel/ChecksumConfig.ini";

// googletest makes a new object of this class for each test, so what a test puts into members
// doesn't reach the next one.
class ChecksumFileTest : public WorkbenchTest {
protected:
    // Creates the MD5 checksum of "abc" in Text mode, as the user would.
    void CreateMd5OfAbc() {
        // The type and the text have to be set before the click, which hashes what it finds there.
        // The ASSERT at the end leaves only this helper when it fails: the failure is recorded,
        // but the calling test runs on.
        Select("Message Digest 5");
        port.SetFieldText(Field::Memo_Text, "abc");
        wb.Button_TextErstellenClick();
        ASSERT_EQ(wb.GeneratedChecksum.Value, kMd5Abc);
    }
    // The label is placed between the brackets unchanged, so "FILEMODE - " keeps its dash and
    // blank and gives "(FILEMODE - ) Error while ...". The line begins with the fixture's date,
    // followed by a colon.
    std::string Entry(const std::string& label, const std::string& message) {
        return today + ": (" + label + ") " + message;
    }
};

// The expected text is spelled out instead of being built with ChecksumFile, so this test also
// pins the layout that the helper imitates. The seven keys are Version, FileType, Dateityp,
// Hinweis and Hint under [Info], and Typ and Value under [Checksumme].
TEST_F(ChecksumFileTest, ANewTextChecksumFileHoldsTheSevenKeys) {
    CreateMd5OfAbc();
    // The name must be queued before the click, because the save dialog takes its result from here
    // while the handler runs. With an empty queue the dialog counts as cancelled.
    port.DialogResults.push_back("/c/abc.chksum");
    wb.Button_TextSpeichernClick();

    EXPECT_EQ(
        files.Files["/c/abc.chksum"],
        std::string(
            "[Info]\r\nVersion=1.2\r\nFileType=Text-Checksumfile\r\nDateityp=Text-Checksummendatei\r\n") +
            kHinweis + kHint + "[Checksumme]\r\nTyp=Message Digest 5\r\nValue=" + kMd5Abc + "\r\n");
    EXPECT_EQ(port.Status, "file successful saved!");
    ASSERT_EQ(port.FileDialogs.size(), 1u);
    EXPECT_EQ(port.FileDialogs[0].Kind, DialogKind::SaveDialog1);
    EXPECT_EQ(port.FileDialogs[0].State.Title, "Save checksum");
    EXPECT_TRUE(port.MessageBoxes.empty()) << "a new file needs no question";
    EXPECT_TRUE(LogEntries().empty());
}

// Saving edits an existing file key by key. A key that is present is replaced in its place, and
// one that is missing goes to the end of its section: Hinweis and Hint follow Author, and Value
// follows Valve but stays ahead of [Extra]. Only written lines get \r\n; the comment, Author,
// Valve and Keep keep their \n, so the result has mixed line ends.
TEST_F(ChecksumFileTest, SavingOverAFileKeepsItsOtherKeysAndChangesItsKind) {
    CreateMd5OfAbc();
    UseGerman(true);
    // The old file is of the File kind and is saved with the text button, so both kind keys must
    // change along with the type.
    files.Files["/c/old.chksum"] =
        "; by hand\n[Info]\nVersion=1.0\nFileType=File-Checksumfile\nDateityp=Datei-Checksummendatei\n"
        "Author=me\n[Checksumme]\nTyp=CRC-32\nValve=1234ABCD\n[Extra]\nKeep=1\n";
    port.DialogResults.push_back("/c/old.chksum");
    wb.Button_TextSpeichernClick();

    EXPECT_EQ(files.Files["/c/old.chksum"],
              std::string("; by hand\n[Info]\nVersion=1.2\r\nFileType=Text-Checksumfile\r\n"
                          "Dateityp=Text-Checksummendatei\r\nAuthor=me\n") +
                  kHinweis + kHint + "[Checksumme]\nTyp=Message Digest 5\r\nValve=1234ABCD\nValue=" +
                  kMd5Abc + "\r\n[Extra]\nKeep=1\n");
    EXPECT_EQ(port.FileDialogs[0].State.Title, "Checksumme speichern");
    ASSERT_EQ(port.MessageBoxes.size(), 1u);
    EXPECT_EQ(port.MessageBoxes[0].Text, "Die Datei existiert bereits, soll sie \u00FCberschrieben werden?");
    EXPECT_EQ(port.MessageBoxes[0].Type, mtWarning);
    EXPECT_EQ(port.MessageBoxes[0].Buttons, Buttons::YesNo);
    EXPECT_EQ(port.Status, "Datei wurde erfolgreich gepeichert!");
}

TEST_F(ChecksumFileTest, DecliningTheOverwriteWritesNothing) {
    CreateMd5OfAbc();
    files.Files["/c/old.chksum"] = "old";
    port.DialogResults.push_back("/c/old.chksum");
    // The answer has to be scripted here: in the test above no answer is set and the overwrite
    // goes ahead.
    answers = {mrNo};
    wb.Button_DateiSpeichernClick();

    EXPECT_EQ(files.Files["/c/old.chksum"], "old");
    EXPECT_EQ(port.Status, "Error while saving the file!");
    // A failed save leaves two lines, in this order: the save itself logs the reason under OTHER,
    // then the button logs the failure under its own label.
    EXPECT_EQ(LogEntries(),
              (std::vector<std::string>{
                  Entry("OTHER", "The selected file already exists. Saving of the checksumfile aborted."),
                  Entry("FILEMODE - ", "Error while saving the checksum file!")}));
}

TEST_F(ChecksumFileTest, SilentModeOverwritesWithoutAsking) {
    CreateMd5OfAbc();
    wb.SetSilentMode(true);
    // The old file already holds all seven keys, so replacing each one in place gives exactly the
    // text of a new file. Kind, type and value all differ beforehand, which shows that each of
    // them was written.
    files.Files["/c/old.chksum"] = ChecksumFile("1.2", "Text", "CRC-32", "00000000");
    EXPECT_TRUE(wb.SaveChecksumFile("File", true, "/c/old.chksum"));
    EXPECT_EQ(files.Files["/c/old.chksum"], ChecksumFile("1.2", "File", "Message Digest 5", kMd5Abc));
    EXPECT_TRUE(port.MessageBoxes.empty());
    EXPECT_TRUE(port.FileDialogs.empty());
    // The given name is stored in the save dialog even though the dialog is never shown.
    EXPECT_EQ(port.Dialog(DialogKind::SaveDialog1).FileName, "/c/old.chksum");
}

TEST_F(ChecksumFileTest, SavingRefusesWithoutACreatedChecksum) {
    // Nothing has been created in this test. The refusal comes before the dialog opens, so the
    // user isn't asked for a name that can't be used.
    wb.Button_TextSpeichernClick();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No checksum generated.\r\nsaving aborted."});
    EXPECT_EQ(port.MessageBoxes[0].Type, mtInformation);
    EXPECT_TRUE(port.FileDialogs.empty());
    EXPECT_EQ(port.Status, "Error while saving the file!");
    EXPECT_EQ(LogEntries(), (std::vector<std::string>{
                                Entry("OTHER", "No checksum generated. Saving of the checksumfile aborted."),
                                Entry("TEXTMODE", "Error while saving the checksum file!")}));
    EXPECT_FALSE(wb.SaveChecksumFile("text", true, "/c/x.chksum")) << "the kind is compared with case";
    EXPECT_EQ(files.Files.count("/c/x.chksum"), 0u);
}

TEST_F(ChecksumFileTest, CancelledOrEmptyNamesSaveAndLoadNothing) {
    // With a checksum in place the two save buttons get as far as their dialog. Without it they
    // would be refused earlier and log an extra OTHER line, which would upset the counts at the
    // end. No dialog result is queued, so all four dialogs are cancelled.
    CreateMd5OfAbc();
    // Each button with a cancelled dialog: the failure status and the button's own log line.
    struct Case {
        // A pointer to member function lets one loop body click all four buttons; (wb.*c.click)()
        // calls the one of the current case.
        void (Workbench::*click)();
        const char* status;
        const char* entry;
    } cases[] = {
        {&Workbench::Button_TextSpeichernClick, "Error while saving the file!",
         "(TEXTMODE) Error while saving the checksum file!"},
        {&Workbench::Button_DateiSpeichernClick, "Error while saving the file!",
         "(FILEMODE - ) Error while saving the checksum file!"},
        {&Workbench::Button_TextLadenClick, "Error while loading the file!",
         "(TEXTMODE) Error while loading the checksum file!"},
        {&Workbench::Button_DateiLadenClick, "Error while loading the file!",
         "(FILEMODE - ) Error while loading the checksum file!"},
    };
    for (const Case& c : cases) {
        (wb.*c.click)();
        EXPECT_EQ(port.Status, c.status);
        EXPECT_EQ(LogEntries().back(), today + ": " + c.entry);
    }
    // A cancelled dialog logs one line per click, so four clicks give four lines and four writes.
    // The two calls with an empty name that follow add neither, and the number of writes stays at
    // four.
    EXPECT_EQ(LogEntries().size(), std::size(cases));
    EXPECT_FALSE(wb.SaveChecksumFile("Text", true, ""));
    EXPECT_FALSE(wb.LoadChecksumFile("Text", true, ""));
    EXPECT_EQ(files.Writes, static_cast<int>(std::size(cases))) << "only the log was written";
}

TEST_F(ChecksumFileTest, ARefusedWriteReachesTheErrorReport) {
    CreateMd5OfAbc();
    files.Files["/c/old.chksum"] = "old";
    files.RefuseWrites = true;
    port.DialogResults.push_back("/c/old.chksum");
    // The exception must leave the click handler. FAIL is reached only if the click returns
    // normally, and it ends the test there.
    try {
        wb.Button_TextSpeichernClick();
        FAIL() << "no EWriteError";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "In /c/old.chksum kann nicht geschrieben werden");
    }
    // The status still shows the text set before the write, and no failure line is logged, because
    // the exception skips whatever the handler does after saving.
    EXPECT_EQ(port.Status, "saving file...");
    EXPECT_EQ(files.Files["/c/old.chksum"], "old");
    EXPECT_TRUE(LogEntries().empty());
}

// The reader checks in a fixed order: the file exists, its version is known, the needed keys have
// values, the kind is known, the type is known. The table follows that order, and each file passes
// the checks before the one that refuses it.
TEST_F(ChecksumFileTest, TheReaderRefusesInItsOrder) {
    const std::string versionBox =
        "Th\u00EDs program-version can\u00B4t open this file-version \r\nneeded version: 1.1\r\ncurrent "
        "version: ";
    const std::string versionLog = "Th\u00EDs program-version can\u00B4t open this file-version";
    // X is also what a missing key reads as: the file without [Info] is reported with version X. A
    // stored value of X therefore counts as no value, and gets the same box as an empty type or a
    // missing Dateityp.
    const std::string presenceBox =
        "Error while reading the data:\r\n\r\nrequired variables not available or no values assigned";
    const std::string presenceLog =
        "can\u00B4t open checksum-file: required variables not available or no values assigned";
    const std::string kindLog = "can\u00B4t open checksum-file: Wrong checksum-filetype";
    const std::string typeLog = "can\u00B4t open checksum-file: Can\u00B4t indentify the saved checksumtype.";
    const std::string valid = ChecksumFile("1.2", "Text", "Message Digest 5", kMd5Abc);
    struct Case {
        const char* name;
        // The binary case gives its length of 9 explicitly, because its first byte is zero and
        // would otherwise end the string at once, leaving an empty file to test.
        std::optional<std::string> content;  // nothing: no such file
        std::string kind;
        std::string box;
        std::string log;
        // The page after the refusal. It differs from the starting page File only in the last
        // case, where a Text file was asked for as File: the kind is handled before the type, and
        // the page isn't switched back.
        Mode modeAfter;
    } cases[] = {
        {"missing file", std::nullopt, "Text", "Can\u00B4t find \r\n/c/in.chksum",
         "Can\u00B4t open checksum-file: file not found", Mode::File},
        {"version 1.1", ChecksumFile("1.1", "Text", "Message Digest 5", kMd5Abc), "Text", versionBox + "1.1",
         versionLog, Mode::File},
        {"no Info section", "[Checksumme]\r\nTyp=Message Digest 5\r\nValue=1\r\n", "Text", versionBox + "X",
         versionLog, Mode::File},
        {"binary junk", std::string("\x00\x01[\xFF]\r\n=\x80", 9), "File", versionBox + "X", versionLog,
         Mode::File},
        {"value X", ChecksumFile("1.2", "Text", "Message Digest 5", "X"), "Text", presenceBox, presenceLog,
         Mode::File},
        {"empty type", ChecksumFile("1.2", "Text", "", kMd5Abc), "Text", presenceBox, presenceLog,
         Mode::File},
        {"version 1.0 without Valve", ChecksumFile("1.0", "Text", "Message Digest 5", kMd5Abc), "Text",
         presenceBox, presenceLog, Mode::File},
        {"no Dateityp", "[Info]\r\nVersion=1.2\r\n[Checksumme]\r\nTyp=CRC-32\r\nValue=1\r\n", "File",
         presenceBox, presenceLog, Mode::File},
        {"unknown kind for Text",
         "[Info]\r\nVersion=1.2\r\nDateityp=Foo\r\n[Checksumme]\r\nTyp=CRC-32\r\nValue=1\r\n", "Text",
         "Wrong checksum-filetype.", kindLog, Mode::File},
        {"unknown kind for File",
         "[Info]\r\nVersion=1.2\r\nDateityp=Foo\r\n[Checksumme]\r\nTyp=CRC-32\r\nValue=1\r\n", "File",
         "Wrong checksum-filetype.", kindLog, Mode::File},
        {"type differing in case", ChecksumFile("1.2", "Text", "message digest 5", kMd5Abc), "Text",
         "Can\u00B4t indentify the saved checksumtype.", typeLog, Mode::File},
        // The switch has happened when the type is refused.
        {"type refused after a switch", ChecksumFile("1.2", "Text", "md5", kMd5Abc), "File",
         "Can\u00B4t indentify the saved checksumtype.", typeLog, Mode::Text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one workbench, so file, boxes, page, fields and selection are reset each
        // time. The log isn't: each case looks at its last line, and the count after the loop
        // shows that each refusal logged exactly one.
        files.Files.erase("/c/in.chksum");
        if (c.content) {
            files.Files["/c/in.chksum"] = *c.content;
        }
        port.MessageBoxes.clear();
        port.Page = Mode::File;
        port.Fields.clear();
        port.SelectType(-1);

        EXPECT_FALSE(wb.LoadChecksumFile(c.kind, true, "/c/in.chksum"));

        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_EQ(LogEntries().back(), Entry("OTHER", c.log));
        EXPECT_EQ(port.Page, c.modeAfter);
        // A refused load selects no type and fills neither field, even when the page has already
        // changed.
        EXPECT_EQ(port.Selection, -1);
        EXPECT_EQ(port.FieldText(Field::Edit_Checksumme), "");
        EXPECT_EQ(port.FieldText(Field::File_Checksumme), "");
    }
    EXPECT_EQ(LogEntries().size(), std::size(cases));
}

TEST_F(ChecksumFileTest, GermanRefusalsNameTheFileAndTheKinds) {
    UseGerman(true);
    const std::string foo =
        "[Info]\r\nVersion=1.2\r\nDateityp=F\xF6\xF6\r\n[Checksumme]\r\nTyp=CRC-32\r\nValue=1\r\n";
    files.Files["/c/foo.chksum"] = foo;
    EXPECT_FALSE(wb.LoadChecksumFile("Text", true, "/c/missing.chksum"));
    EXPECT_FALSE(wb.LoadChecksumFile("Text", true, "/c/foo.chksum"));
    EXPECT_FALSE(wb.LoadChecksumFile("File", true, "/c/foo.chksum"));
    // The same name now holds a version above 1.2, which is refused too: a newer file isn't read
    // as if it were an older one.
    files.Files["/c/foo.chksum"] = ChecksumFile("1.3", "Text", "CRC-32", "1");
    EXPECT_FALSE(wb.LoadChecksumFile("File", true, "/c/foo.chksum"));
    EXPECT_EQ(
        BoxTexts(),
        (std::vector<std::string>{
            "Die Datei \r\n/c/missing.chksum\r\nkonnte nicht gefunden werden.",
            "Falscher Checksummen-Dateityp.\r\nben\u00F6tiger Dateityp: Text-Checksummendatei\r\naktueller "
            "Dateityp: F\u00F6\u00F6",
            "Falscher Checksummen-Dateityp.\r\nben\u00F6tiger Dateityp: Datei-Checksummendatei\r\naktueller "
            "Dateityp: F\u00F6\u00F6",
            "Diese Datei-Version kann mit dieser Programm-Version nicht ge\u00F6ffnet \r\nwerden.\r\n"
            "ben\u00F6tigte Version: 1.1\r\naktuelle Version: 1.3"}));
}

// The kind stored in the file decides which field is filled, not the kind asked for. If the two
// agree, the page stays as it is, even when it shows the other mode; if they differ, the page
// changes to the file's kind.
TEST_F(ChecksumFileTest, LoadingSelectsTheTypeAndFillsTheFieldOfItsKind) {
    const int md5 = wb.FindTypeIndex("Message Digest 5");
    const int crc = wb.FindTypeIndex("CRC-32");
    // The loop clears the selection to -1 before each load. A negative index here would match that
    // cleared selection, and the comparison would pass with nothing selected.
    ASSERT_GE(crc, 0);
    struct Case {
        const char* name;
        // The version 1.0 file writes its section and key names in other case and puts blanks
        // around the value. The names must still be found, and " 352441C2 " must arrive as
        // "352441C2".
        std::string content;
        std::string kind;
        Mode modeBefore;
        Mode modeAfter;
        Field field;
        int selection;
        std::string value;
        // True only for the load that moves the page from File to Text; the move from Text to File
        // writes no settings.
        bool languageWritten;
    } cases[] = {
        {"Text file for Text", ChecksumFile("1.2", "Text", "Message Digest 5", kMd5Abc), "Text", Mode::File,
         Mode::File, Field::Edit_Checksumme, md5, kMd5Abc, false},
        {"File file for File", ChecksumFile("1.2", "File", "CRC-32", "352441C2"), "File", Mode::Text,
         Mode::Text, Field::File_Checksumme, crc, "352441C2", false},
        {"File file for Text", ChecksumFile("1.2", "File", "CRC-32", "352441C2"), "Text", Mode::Text,
         Mode::File, Field::File_Checksumme, crc, "352441C2", false},
        {"Text file for File", ChecksumFile("1.2", "Text", "CRC-32", "352441C2"), "File", Mode::File,
         Mode::Text, Field::Edit_Checksumme, crc, "352441C2", true},
        // Version 1.0 keeps the checksum under "Valve"; its "Value" is ignored.
        {"version 1.0",
         "[INFO]\nversion = 1.0\ndateityp=Datei-Checksummendatei\n[checksumme]\ntyp=CRC-32\n"
         "Value=FFFFFFFF\nValve= 352441C2 \n",
         "File", Mode::File, Mode::File, Field::File_Checksumme, crc, "352441C2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the whole store also removes a settings file left by the case before, so the
        // count below speaks for this load alone.
        files.Files.clear();
        files.Files["/c/in.chksum"] = c.content;
        port.Fields.clear();
        port.Fields[Field::Memo_Text] = "typed";
        port.Page = c.modeBefore;
        port.SelectType(-1);

        EXPECT_TRUE(wb.LoadChecksumFile(c.kind, true, "/c/in.chksum"));

        EXPECT_EQ(port.Page, c.modeAfter);
        EXPECT_EQ(port.Selection, c.selection);
        EXPECT_EQ(port.FieldText(c.field), c.value);
        // Picks the field of the other kind, which must stay empty.
        EXPECT_EQ(port.FieldText(c.field == Field::File_Checksumme ? Field::Edit_Checksumme
                                                                   : Field::File_Checksumme),
                  "");
        EXPECT_EQ(port.FieldText(Field::Memo_Text), "typed");
        EXPECT_EQ(files.Files.count(kConfig), c.languageWritten ? 1u : 0u);
        if (c.languageWritten) {
            EXPECT_EQ(files.Files[kConfig], "[Language]\r\nGerman=0\r\nEnglish=1\r\n");
        }
        EXPECT_TRUE(port.MessageBoxes.empty());
    }
    EXPECT_TRUE(wb.GeneratedChecksum.TypeName.empty()) << "loading never changes the created checksum";
}

TEST_F(ChecksumFileTest, TheLoadButtonsPrepareTheOpenDialog) {
    files.Files["/c/in.chksum"] = ChecksumFile("1.2", "File", "CRC-32", "352441C2");
    // One name for each of the two clicks. The language changes between them, so the first
    // recorded dialog is English and the second German.
    port.DialogResults = {"/c/in.chksum", "/c/in.chksum"};
    wb.Button_DateiLadenClick();
    EXPECT_EQ(port.Status, "File successful loaded!");
    UseGerman(true);
    wb.Button_DateiLadenClick();
    EXPECT_EQ(port.Status, "Datei wurde erforlgreich geladen!");
    ASSERT_EQ(port.FileDialogs.size(), 2u);
    const unsigned options = ofPathMustExist | ofFileMustExist | ofHideReadOnly | ofEnableSizing;
    EXPECT_EQ(port.FileDialogs[0].Kind, DialogKind::OpenDialog1);
    EXPECT_EQ(port.FileDialogs[0].State.Title, "load checksum");
    EXPECT_EQ(port.FileDialogs[0].State.Filter,
              "Checksum-File or List|*.chksum;*SUMS;*SUMS.txt;*.md5;*.sha1;*.sha256;*.sha512;*.sfv;*.b3|"
              "Checksum-File|*.chksum|INI-File|*.ini|TXT-File|*.txt|All Files|*.*");
    EXPECT_EQ(port.FileDialogs[0].State.FilterIndex, 1) << "checksum files and lists together, at first";
    EXPECT_EQ(port.FileDialogs[0].State.Options, options);
    EXPECT_EQ(port.FileDialogs[1].State.Title, "Checksumme laden");
    EXPECT_EQ(
        port.FileDialogs[1].State.Filter,
        "Checksummen-Datei oder -Liste|*.chksum;*SUMS;*SUMS.txt;*.md5;*.sha1;*.sha256;*.sha512;*.sfv;*.b3|"
        "Checksummen-Datei|*.chksum|INI-Datei|*.ini|TXT-Datei|*.txt|Alle Dateien|*.*");
    EXPECT_EQ(port.FileDialogs[1].State.FileName, "/c/in.chksum") << "the dialog offers the last name";

    // Silent mode leaves the dialog as it was.
    wb.SetSilentMode(true);
    // Resetting the dialog to its defaults makes anything the silent load sets visible. Title and
    // options stay empty, but the file name is still stored.
    port.Dialog(DialogKind::OpenDialog1) = FileDialogState{};
    EXPECT_TRUE(wb.LoadChecksumFile("File", true, "/c/in.chksum"));
    EXPECT_EQ(port.Dialog(DialogKind::OpenDialog1).Title, "");
    EXPECT_EQ(port.Dialog(DialogKind::OpenDialog1).Options, 0u);
    EXPECT_EQ(port.Dialog(DialogKind::OpenDialog1).FileName, "/c/in.chksum");
}

TEST_F(ChecksumFileTest, TheSaveDialogsExtensionFollowsItsFilter) {
    FileDialogState& dialog = port.Dialog(DialogKind::SaveDialog1);
    dialog.DefaultExt = "chksum";
    const char* expected[] = {"chksum", "ini", "txt", "", "chksum"};
    // Filter indexes count from 1, hence expected[index - 1]. The extension starts as chksum, so
    // index 1 comes last: after index 4 has emptied it, only a real change can bring chksum back.
    for (int index : {2, 3, 4, 1}) {
        wb.SaveDialog1TypeChange(index);
        EXPECT_EQ(dialog.DefaultExt, expected[index - 1]) << index;
    }
}

TEST_F(ChecksumFileTest, TheFileChooserFillsThePathField) {
    port.SetFieldText(Field::Edit_Dateipfad, "/before");
    port.SetFieldText(Field::File_Checksumme, "kept");
    UseGerman(true);
    // The empty result cancels the first dialog and the path answers the second, so the old path
    // must survive the first click and be replaced by the second.
    port.DialogResults = {std::nullopt, "/data/setup.exe"};
    wb.Button_DateiAuswahlClick();
    EXPECT_EQ(port.FieldText(Field::Edit_Dateipfad), "/before") << "cancelled";
    wb.Button_DateiAuswahlClick();
    EXPECT_EQ(port.FieldText(Field::Edit_Dateipfad), "/data/setup.exe");
    EXPECT_EQ(port.FieldText(Field::File_Checksumme), "kept");
    EXPECT_EQ(port.FileDialogs[0].State.Title, "Datei ausw\u00E4hlen");
    EXPECT_EQ(port.FileDialogs[0].State.Filter, "Alle Dateien|*.*");

    UseGerman(false);
    port.DialogResults = {std::nullopt};
    wb.Button_DateiAuswahlClick();
    // Cancelled dialogs are recorded as well, so this third click has index 2. It offers the path
    // chosen before.
    EXPECT_EQ(port.FileDialogs[2].State.Title, "Select file");
    EXPECT_EQ(port.FileDialogs[2].State.Filter, "All Files|*.*");
    EXPECT_EQ(port.FileDialogs[2].State.FileName, "/data/setup.exe");
}

}  // namespace
