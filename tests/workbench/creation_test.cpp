/*
 * Drives the workbench's two creation handlers, one for the typed text and one for a file, and
 * checks what each leaves behind. A test fills fields of the fake port, selects a checksum type by
 * name, clicks, and then reads the port, GeneratedChecksum, the log and Outcome. Three endings are
 * told apart: a success fills the page's field and enables its save button, a refusal shows a box
 * and writes a log line, and an error of the engine leaves the handler as an exception. The last
 * two must keep the former result.
 */
#include <utility>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "workbench_fixture.h"

using namespace quandrel;

using CreationTest = WorkbenchTest;

// The digests are those of the converted bytes, not of the UTF-8 text. "a\nb" and "a\r\nb" share
// one digest, so a lone LF becomes CR LF while an existing CR LF is not doubled. The last case
// hashes two bytes where UTF-8 would have five.
TEST_F(CreationTest, TextIsHashedAsWindows1252WithCrLfBetweenLines) {
    struct Case {
        const char* text;
        const char* md5;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"a\nb", "65D5F03C46E62E3F2BABBE712D2CE464"},  // "a\r\nb"
        {"a\r\nb", "65D5F03C46E62E3F2BABBE712D2CE464"},
        {"a\n\r\nb", "F07BA4E264B15176611CEFA5E7C81E48"},      // "a\r\n\r\nb"
        {"a\r\nb\n", "59B0D7772F0561EFB95518F3CB8ABC60"},      // a line break the user typed stays
        {"\u00E4\u20AC", "33BE7D70FDD1A683EF437F6D4A6B37E8"},  // E4 80
    };
    // Selected once for all cases, so a creation must leave the selection usable for the next one.
    Select("Message Digest 5");
    for (const Case& c : cases) {
        port.SetFieldText(Field::Memo_Text, c.text);
        wb.Button_TextErstellenClick();
        EXPECT_EQ(port.FieldText(Field::Edit_Checksumme), c.md5) << c.text;
    }
    // The boxes are not cleared inside the loop, so this covers every case at once.
    EXPECT_TRUE(port.MessageBoxes.empty());
    EXPECT_FALSE(wb.Outcome().Failed);
}

TEST_F(CreationTest, SuccessfulCreationsSetFieldGeneratedChecksumStatusAndSaveButtons) {
    Select("Message Digest 5");
    // Memo_Text is not filled in this test. An empty text is valid input and gives the digest that
    // the test above lists for it.
    wb.Button_TextErstellenClick();
    EXPECT_EQ(port.FieldText(Field::Edit_Checksumme), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(wb.GeneratedChecksum.TypeName, "Message Digest 5");
    EXPECT_EQ(port.Status, "Checksum successful created");
    EXPECT_TRUE(port.SaveButtonEnabled(SaveButton::Button_TextSpeichern));
    // A creation enables the save button of its own page, so the file page still has nothing to
    // save.
    EXPECT_FALSE(port.SaveButtonEnabled(SaveButton::Button_DateiSpeichern));

    // The later creation wins, whatever its page.
    UseGerman(true);
    Select("Message Digest 4");
    // folder.Write makes a real file on disk, which FakeFiles passes on to the engine because the
    // path is in none of its maps.
    port.SetFieldText(Field::Edit_Dateipfad, folder.Write("abc.txt", "abc"));
    wb.Button_DateiErstellenClick();
    EXPECT_EQ(port.FieldText(Field::File_Checksumme), "A448017AAF21D8525FC10AE87AA6729D");
    // The text page keeps its MD5 digest. The two pages have separate result fields but share one
    // GeneratedChecksum, which now holds the MD4 result.
    EXPECT_EQ(port.FieldText(Field::Edit_Checksumme), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(wb.GeneratedChecksum.TypeName, "Message Digest 4");
    EXPECT_EQ(wb.GeneratedChecksum.Value, "A448017AAF21D8525FC10AE87AA6729D");
    EXPECT_EQ(port.Status, "Checksumme wurde erfolgreich erstellt");
    EXPECT_TRUE(port.SaveButtonEnabled(SaveButton::Button_TextSpeichern));
    EXPECT_TRUE(port.SaveButtonEnabled(SaveButton::Button_DateiSpeichern));
    // LogLines is empty after two successes, so not even a banner is written before something
    // fails.
    EXPECT_TRUE(LogLines().empty());
}

// Every refused creation shows one error box, writes one log line and changes nothing else.
TEST_F(CreationTest, RefusedCreationReportsAndLeavesStateAsItWas) {
    // A file that does exist, so the case that uses it without a type can be refused for the
    // missing type alone.
    const std::string file = folder.Write("setup.exe", "abc");
    struct Case {
        bool textMode;
        const char* type;  // nothing selected when empty
        // A std::string, unlike its neighbours, because one case builds its path at run time and a
        // pointer into that temporary would dangle.
        std::string path;
        const char* text;
        const char* german;
        const char* english;
        // The log line after its date. It is the same for both languages: the box is translated,
        // the log stays English.
        const char* entry;
    } cases[] = {
        {true, "", "", "abc", "Es wurde kein Checksummen-Verfahren ausgewählt", "No checksumtype selected",
         "(TEXTMODE) No checksumtype selected"},
        // The type is checked before the file.
        {false, "", "/nowhere/missing.bin", "", "Es wurde kein Checksummen-Verfahren ausgewählt",
         "No checksumtype selected", "(FILEMODE - missing.bin) No checksumtype selected"},
        {false, "", file, "", "Es wurde kein Checksummen-Verfahren ausgewählt", "No checksumtype selected",
         "(FILEMODE - setup.exe) No checksumtype selected"},
        {false, "Message Digest 5", "", "", "Die angegebene Datei existiert nicht!",
         "The selected file do not exist", "(FILEMODE - ) the selected file do not exist"},
        {false, "Message Digest 5", "/nowhere/missing.bin", "", "Die angegebene Datei existiert nicht!",
         "The selected file do not exist", "(FILEMODE - missing.bin) the selected file do not exist"},
        {false, "Message Digest 5", folder.Path() + "/", "", "Die angegebene Datei existiert nicht!",
         "The selected file do not exist", "(FILEMODE - ) the selected file do not exist"},
        {true, "Message Digest 5", "", "\u4E2D",
         "Der Text enthält Zeichen, die im Zeichensatz Windows-1252 nicht vorkommen.",
         "The text contains characters that Windows-1252 cannot represent.",
         "(TEXTMODE) text contains characters outside Windows-1252"},
    };
    for (bool german : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.english) + (german ? " (German)" : ""));
            UseGerman(german);
            port.MessageBoxes.clear();
            // -1 stands for no selection. It is set anew each round so that the type of the case
            // before does not carry over.
            port.Selection = -1;
            if (*c.type != '\0') {
                Select(c.type);
            }
            // Taken after Select, so the later check shows that the refused click itself did not
            // move the selection.
            const int selection = port.Selection;
            port.SetFieldText(Field::Edit_Dateipfad, c.path);
            port.SetFieldText(Field::Memo_Text, c.text);
            // Marker values that no creation could produce, so any write to these fields, the
            // status or GeneratedChecksum shows up below.
            port.SetFieldText(Field::Edit_Checksumme, "before");
            port.SetFieldText(Field::File_Checksumme, "before");
            port.Status = "status before";
            wb.GeneratedChecksum = {"Tiger", "0123"};
            wb.ResetOutcome();

            c.textMode ? wb.Button_TextErstellenClick() : wb.Button_DateiErstellenClick();

            // ASSERT rather than EXPECT, because the next lines index the first box and would read
            // past an empty list.
            ASSERT_EQ(port.MessageBoxes.size(), 1u);
            EXPECT_EQ(port.MessageBoxes[0].Text, german ? c.german : c.english);
            EXPECT_EQ(port.MessageBoxes[0].Type, mtError);
            EXPECT_EQ(port.MessageBoxes[0].Buttons, Buttons::Ok);
            // The log grows over both languages and all cases, so only its last entry belongs to
            // this click.
            EXPECT_EQ(LogEntries().back(), std::string("14.12.2024: ") + c.entry);
            EXPECT_EQ(port.FieldText(Field::Edit_Checksumme), "before");
            EXPECT_EQ(port.FieldText(Field::File_Checksumme), "before");
            EXPECT_EQ(port.Status, "status before");
            EXPECT_EQ(port.Selection, selection);
            EXPECT_EQ(wb.GeneratedChecksum.TypeName, "Tiger");
            EXPECT_EQ(wb.GeneratedChecksum.Value, "0123");
            // No creation succeeds anywhere in this test, so both buttons must still be off in the
            // last round too.
            EXPECT_FALSE(port.SaveButtonEnabled(SaveButton::Button_TextSpeichern));
            EXPECT_FALSE(port.SaveButtonEnabled(SaveButton::Button_DateiSpeichern));
            EXPECT_TRUE(wb.Outcome().Failed);
        }
    }
}

// A file that the file system check knows but that cannot be opened (as one another program
// locks), or whose reading fails midway: the engine's error ends the creation, and nothing changes.
TEST_F(CreationTest, EngineErrorEndsCreationWithFormerState) {
    files.Locked.insert("/locked/data.bin");
    files.Streams["/faulty/data.bin"] = [] {
        // Holds 3 MiB but fails from byte 1048581 on. With reads of 1 MiB the first gives 1048576
        // bytes, the second 5 and the third throws, so the engine has already hashed data when the
        // error comes.
        return std::make_unique<FaultyStream>("/faulty/data.bin", std::string(3 << 20, 'x'), 3 << 20,
                                              (1 << 20) + 5);
    };
    port.SetFieldText(Field::Memo_Text, "abc");
    Select("Message Digest 5");
    // A text creation that succeeds first, so that GeneratedChecksum holds a real result which the
    // failing file creations could damage.
    wb.Button_TextErstellenClick();
    const TGeneratedChecksum before = wb.GeneratedChecksum;
    for (const auto& [path, message] :
         {std::pair{"/locked/data.bin", "Datei /locked/data.bin kann nicht geöffnet werden"},
          std::pair{"/faulty/data.bin", "Datei /faulty/data.bin kann nicht gelesen werden"}}) {
        SCOPED_TRACE(path);
        port.SetFieldText(Field::Edit_Dateipfad, path);
        port.SetFieldText(Field::File_Checksumme, "before");
        // Cleared in each round, so that Failed below is due to this click and not to the one
        // before.
        wb.ResetOutcome();
        try {
            wb.Button_DateiErstellenClick();
            // FAIL returns from the test, so a click that throws nothing cannot slip through to
            // the checks below.
            FAIL() << "no error";
        } catch (const EFileError& error) {
            EXPECT_STREQ(error.what(), message);
        }
        // The handler sets this status before it hashes, and the exception leaves it before a
        // final status is set.
        EXPECT_EQ(port.Status, "Creating checksum...");
        EXPECT_EQ(port.FieldText(Field::File_Checksumme), "before");
        EXPECT_EQ(wb.GeneratedChecksum.TypeName, before.TypeName);
        EXPECT_EQ(wb.GeneratedChecksum.Value, before.Value);
        EXPECT_FALSE(port.SaveButtonEnabled(SaveButton::Button_DateiSpeichern));
        // The handler shows no box of its own for these errors; they reach its caller, while
        // Outcome still records the failure.
        EXPECT_TRUE(port.MessageBoxes.empty());
        EXPECT_TRUE(wb.Outcome().Failed);
    }
}

// A file that shrinks while it is read gives the digest of what was read.
TEST_F(CreationTest, FileThatShrinksWhileReadGivesTheDigestOfWhatWasRead) {
    // 1048579 bytes are really there, while the stream claims 4 MiB. Past the data its reads
    // return 0 instead of failing, as no failAfter is given.
    const std::string left((1 << 20) + 3, 'q');
    files.Streams["/shrinking.bin"] = [&] {
        return std::make_unique<FaultyStream>("/shrinking.bin", left, 4 << 20);
    };
    port.SetFieldText(Field::Edit_Dateipfad, "/shrinking.bin");
    Select("XOR-32");
    wb.Button_DateiErstellenClick();
    // The expected digest comes from hashing the same bytes directly, so the test holds no fixed
    // value and depends only on both ways agreeing.
    MemoryStream whatWasRead(left);
    EXPECT_EQ(port.FieldText(Field::File_Checksumme),
              FindHashType("XOR-32")->HashStream(whatWasRead, -1, FormatHex));
    EXPECT_EQ(port.Status, "Checksum successful created");
    EXPECT_FALSE(wb.Outcome().Failed);
}
