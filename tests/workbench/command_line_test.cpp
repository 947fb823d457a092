// The command line's passes, in-process on the headless port.
#include <filesystem>
#include <memory>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "workbench/windows1252.h"
#include "workbench_fixture.h"

using namespace quandrel;

namespace {

// Every test drives a workbench of its own through Run, but port, folder and files come from the
// base fixture and outlive it. Message boxes and written files therefore pile up over several runs
// in one test, and a test that loops has to clear what it counts.
class CommandLineTest : public WorkbenchTest {
protected:
    // A workbench with these arguments, after InitPaths, in English, with logging as given (else
    // off unless the command line turns it on); runs ProcessParameters.
    Workbench& Run(std::vector<std::string> arguments, bool logging = false) {
        WorkbenchEnvironment environment = Environment();
        environment.Arguments = std::move(arguments);
        // The previous workbench is destroyed here, so a reference kept from an earlier Run
        // dangles afterwards. The port it wrote to stays.
        m_cli = std::make_unique<Workbench>(port, environment);
        m_cli->InitPaths();
        m_cli->SetLanguage(false);
        m_cli->SetErrorLogFile("/logs/", "ErrorLog.txt");
        m_cli->SetErrorLogMode(logging);
        // Comes last because the arguments are acted on at once: boxes take the language, and log
        // entries the file and mode, set just above.
        m_cli->ProcessParameters();
        return *m_cli;
    }

    // Gives the expected value straight from the hash library, so a digest shown by the workbench
    // is checked against a second path. The lookup result is dereferenced at once, so typeName
    // must be a full name that FindHashType knows.
    static std::string Digest(const std::string& typeName, const std::string& content, int32_t format) {
        return FindHashType(typeName)->HashText(content, format);
    }

    std::unique_ptr<Workbench> m_cli;
};

// "readme.txt" has neither a dash nor a leading separator. Placed first, it makes the run drop the
// valid "-silent:" behind it as well, without any warning.
TEST_F(CommandLineTest, FirstBareWordIgnoresEverything) {
    Workbench& cli = Run({"readme.txt", "-silent:"});
    EXPECT_FALSE(cli.ProgramConfig().SilentMode);
    EXPECT_TRUE(port.MessageBoxes.empty());
}

TEST_F(CommandLineTest, JoinedModeNameSelectsTypeAndComparesLowerCaseHex) {
    const std::string path = folder.Write("report.txt", "report");
    // Lower case on purpose: the other tests find generated values in FormatHex, so a match here
    // shows that the comparison accepts the lower-case form too.
    std::string lower = Digest("Message Digest 5", "report", FormatHexLower);
    // The words after "-mode:" are put together with blanks until the next item starts: "Message",
    // "Digest" and "5" become "Message Digest 5", and the absolute path ends the value.
    Workbench& cli = Run({"-mode:Message", "Digest", "5", path, "-checksum:" + lower});
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "Message Digest 5");
    EXPECT_EQ(port.FieldText(Field::Edit_Dateipfad), path);
    // Stops the test on an empty list, since back() needs at least one element.
    ASSERT_FALSE(port.MessageBoxes.empty());
    EXPECT_EQ(port.MessageBoxes.back().Text, "The checksum match with the file");
    EXPECT_FALSE(cli.Outcome().Failed || cli.Outcome().NoMatch || cli.Outcome().OtherTypeMatched);
    // Creation ran for the mode record and the file record.
    EXPECT_EQ(cli.GeneratedChecksum.TypeName, "Message Digest 5");
}

TEST_F(CommandLineTest, UnquotedPathWithBlanksIsJoined) {
    // The shell splits "My  Files.txt" at its blanks; the words are joined again with one blank.
    const std::string joined = folder.Write("My Files.txt", "y");
    // The first argument is cut right after "My", giving "<folder>/My", and "Files.txt" follows as
    // its own word. The "-mode:" item ends the path. The cut takes the first "My" in the string,
    // so the folder part must not contain one.
    Run({joined.substr(0, joined.find("My") + 2), "Files.txt", "-mode:CRC-32"});
    EXPECT_EQ(port.FieldText(Field::Edit_Dateipfad), joined);
}

TEST_F(CommandLineTest, KeywordsInAnyCaseButModeValueExact) {
    Run({"-MODE:CRC-32"});
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "CRC-32");

    // "crc-32" is neither the exact display name "CRC-32" nor a known short name such as "crc32".
    Workbench& cli = Run({"-mode:crc-32", "-exit", "-silent"});
    // The port still had CRC-32 selected from the first run, so -1 shows that a new run does not
    // inherit the selection.
    EXPECT_EQ(port.SelectedType(), -1);
    ASSERT_EQ(port.MessageBoxes.size(), 1u);
    EXPECT_EQ(port.MessageBoxes[0].Text, "Can´t find checksumtype.");
    EXPECT_EQ(port.MessageBoxes[0].Type, mtWarning);
    EXPECT_FALSE(cli.CloseRequested());  // without their colons -exit and -silent are ignored
    EXPECT_FALSE(cli.ProgramConfig().SilentMode);
}

TEST_F(CommandLineTest, ModeTakesShortNamesInAnyCase) {
    const struct {
        const char* mode;
        const char* selected;  // nullptr: "Can´t find checksumtype."
    } cases[] = {
        {"md5", "MD5"},
        {"SHA-1", "SHA-1"},
        {"rmd160", "RIPEMD-160"},
        {"tiger", "Tiger-192"},
        // The first 28 types' display names, as written, select those types.
        {"Message Digest 5", "Message Digest 5"},
        {"Tiger", "Tiger"},
        {"CRC32", "CRC-32"},
        {"sha256", "SHA-256"},
        {"sha-256", "SHA-256"},
        {"SHA3-256", "SHA3-256"},
        {"B2", "BLAKE2b-512"},
        {"B3", "BLAKE3"},
        {"xxh3", "XXH3-64"},
        {"XXH128", "XXH3-128"},
        {"crc32c", "CRC-32C"},
        {"MD 5", nullptr},
    };
    for (const auto& c : cases) {
        port.MessageBoxes.clear();
        Workbench& cli = Run({std::string("-mode:") + c.mode});
        if (c.selected != nullptr) {
            ASSERT_NE(port.SelectedType(), -1) << c.mode;
            EXPECT_EQ(port.TypeEntry(port.SelectedType()), c.selected);
            EXPECT_TRUE(port.MessageBoxes.empty()) << c.mode;
            EXPECT_FALSE(cli.Outcome().Failed) << c.mode;
        } else {
            EXPECT_EQ(port.SelectedType(), -1) << c.mode;
            ASSERT_EQ(port.MessageBoxes.size(), 1u) << c.mode;
            EXPECT_EQ(port.MessageBoxes[0].Text, "Can´t find checksumtype.");
            EXPECT_TRUE(cli.Outcome().Failed) << c.mode;
        }
    }
}

TEST_F(CommandLineTest, LaterModeOverridesAndUnknownModeWarnsOnce) {
    Workbench& cli = Run({"-mode:Tiger", "-mode:Nothing", "-silent:"});
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "Tiger");
    EXPECT_TRUE(port.MessageBoxes.empty());  // silent
    EXPECT_EQ(LogEntries(),
              (std::vector<std::string>{"14.12.2024: (OTHER) parameter: Can´t find checksumtype"}));
    EXPECT_TRUE(cli.Outcome().Failed);
}

// With no file there is nothing to compare the reference with. It still lands in its field and no
// box appears, so Failed is the sole sign that the run did not do its job.
TEST_F(CommandLineTest, ChecksumAloneComparesNothing) {
    Workbench& cli = Run({"-checksum:ABCD"});
    EXPECT_EQ(port.FieldText(Field::File_Checksumme), "ABCD");
    EXPECT_TRUE(port.MessageBoxes.empty());
    EXPECT_TRUE(cli.Outcome().Failed);
}

TEST_F(CommandLineTest, MissingFileLeavesCreationUndone) {
    const std::string missing = folder.Path() + "/missing.txt";
    Workbench& cli = Run({missing, "-mode:CRC-32"});
    ASSERT_EQ(port.MessageBoxes.size(), 1u);
    EXPECT_EQ(port.MessageBoxes[0].Text, "Can´t find file \r\n" + missing);
    // The path is not entered into the field, so the valid mode finds no file to work on and no
    // digest is made.
    EXPECT_EQ(port.FieldText(Field::Edit_Dateipfad), "");
    EXPECT_TRUE(cli.GeneratedChecksum.Value.empty());
    EXPECT_TRUE(cli.Outcome().Failed);
}

TEST_F(CommandLineTest, PathWithTwoLeadingBackslashesIsMissing) {
    const std::string path = folder.Write("report.txt", "report");
    // A file item, a checksum file to load and one to save: each is reported missing.
    struct Case {
        std::vector<std::string> arguments;
        std::string box;
        std::string log;
    } cases[] = {
        {{"\\\\x.txt"},
         "Can´t find file \r\n/opt/quandrel///x.txt",
         "(OTHER) parameter: Can´t find file \r\n/opt/quandrel///x.txt"},
        {{"-load:\\\\sub\\x.chksum"},
         "Can´t find \r\n/opt/quandrel/\\\\sub\\x.chksum",
         "(OTHER) Can´t open checksum-file: file not found"},
        {{path, "-mode:CRC-32", "-save:\\\\sub\\x.chksum"},
         "Can´t find file \r\n/opt/quandrel/\\\\sub\\x.chksum",
         "(OTHER) parameter: Can´t find file \r\n/opt/quandrel/\\\\sub\\x.chksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        port.MessageBoxes.clear();
        files.Files.clear();
        Workbench& cli = Run(c.arguments, true);
        ASSERT_EQ(port.MessageBoxes.size(), 1u);
        EXPECT_EQ(port.MessageBoxes[0].Text, c.box);
        EXPECT_NE(Windows1252ToUtf8(files.Files[kLogPath]).find("14.12.2024: " + c.log + "\r\n"),
                  std::string::npos)
            << files.Files[kLogPath];
        EXPECT_TRUE(cli.Outcome().Failed);
        EXPECT_EQ(files.Files.size(), 1u) << "the log alone";
    }
}

TEST_F(CommandLineTest, TwoChecksumItemsCompareTwice) {
    const std::string path = folder.Write("a.txt", "abc");
    Workbench& cli = Run({path, "-mode:CRC-32",
                          "-checksum:2435"
                          "41C2",
                          "-checksum:" + Digest("CRC-32", "abc", FormatHex)});
    // The first reference matches no type, and the failed search clears the selection; so the
    // second comparison asks for a type and its search finds CRC-32.
    std::vector<std::string> texts;
    for (const auto& box : port.MessageBoxes) {
        texts.push_back(box.Text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "The checksum do not match with the text\r\n\r\nCompare the data with all available "
                         "checksumtypes?",
                         "The checksum do not match with any checksumtype",
                         "No checksummentype selected.\r\nSearching a fitting checksumtype automaticly?",
                         "The checksum match with following checksumtype\r\nCRC-32"}));
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "CRC-32");
    EXPECT_TRUE(cli.Outcome().NoMatch);
}

// -checksum: compares a reference as pasted through the File page's Compare: its status, dialogs
// and log lines are those of the window.
TEST_F(CommandLineTest, ChecksumTakesReferencesAsPasted) {
    const std::string path = folder.Write("abc.txt", "abc");
    const std::string sha256 = Digest("SHA-256", "abc", FormatHex);
    const std::string md5 = Digest("Message Digest 5", "abc", FormatHex);
    const std::string created = "Reference-checksum successful created!";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> boxes;
        std::string status;  // for a silent run: none
        std::vector<std::string> log;
        std::string selected;
        bool otherType;
    } cases[] = {
        {{path, "-mode:SHA-256", "-checksum:" + sha256 + "\r\n"},
         {"The checksum match with the file"},
         created + " (spaces ignored)",
         {},
         "SHA-256",
         false},
        // A type in front is taken without the question.
        {{path, "-checksum:sha256:" + sha256},
         {"The checksum match with the file"},
         created + " (type from \"sha256\")",
         {},
         "SHA-256",
         false},
        {{path, "-silent:", "-checksum:sha256:", md5},
         {},
         "",
         {"14.12.2024: (OTHER) checksum do not match with checksumtype: SHA-256",
          "14.12.2024: (FILEMODE - abc.txt) checksum matches with checksumtype: Message Digest 5"},
         "Message Digest 5",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        port.MessageBoxes.clear();
        port.Status.clear();
        files.Files.clear();
        Workbench& cli = Run(c.arguments, true);
        std::vector<std::string> boxes;
        for (const auto& box : port.MessageBoxes) {
            boxes.push_back(box.Text);
        }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(port.Status, c.status);
        EXPECT_EQ(LogEntries(), c.log);
        EXPECT_EQ(port.TypeEntry(port.SelectedType()), c.selected);
        EXPECT_FALSE(cli.Outcome().Failed || cli.Outcome().NoMatch);
        EXPECT_EQ(cli.Outcome().OtherTypeMatched, c.otherType);
    }
}

TEST_F(CommandLineTest, SilentRunCreatesSavesAndExits) {
    const std::string path = folder.Write("report.txt", "report");
    const std::string sums = folder.Path() + "/report.chksum";
    Workbench& cli = Run({path, "-mode:CRC-32", "-save:" + sums, "-silent:", "-exit:"});
    EXPECT_TRUE(port.MessageBoxes.empty());
    EXPECT_TRUE(cli.CloseRequested());
    EXPECT_EQ(cli.GeneratedChecksum.Value, Digest("CRC-32", "report", FormatHex));
    // Asked before the lookup below, because operator[] would add an empty entry for a file that
    // was never saved.
    ASSERT_TRUE(files.Files.count(sums));
    EXPECT_NE(files.Files[sums].find("Typ=CRC-32\r\nValue=" + cli.GeneratedChecksum.Value + "\r\n"),
              std::string::npos);
    EXPECT_FALSE(cli.Outcome().Failed);
}

TEST_F(CommandLineTest, ShortNameSavesTheDisplayName) {
    const std::string path = folder.Write("report.txt", "report");
    Workbench& cli = Run({path, "-mode:sha256", "-save:/sums/a.chksum", "-silent:"});
    EXPECT_EQ(cli.GeneratedChecksum.TypeName, "SHA-256");
    EXPECT_NE(
        files.Files["/sums/a.chksum"].find("Typ=SHA-256\r\nValue=" + Digest("SHA-256", "report", FormatHex)),
        std::string::npos);
}

// Each -save item is carried out with its own path; the later one does not replace the earlier.
TEST_F(CommandLineTest, TwoSaveItemsWriteTwoFiles) {
    const std::string path = folder.Write("report.txt", "report");
    Run({path, "-mode:XOR-16", "-save:/sums/a.chksum", "-save:/sums/b.chksum", "-silent:"});
    EXPECT_TRUE(files.Files.count("/sums/a.chksum"));
    EXPECT_TRUE(files.Files.count("/sums/b.chksum"));
}

TEST_F(CommandLineTest, LoadTakesASidecarForTheFileItIsNamedAfter) {
    const std::string path = folder.Write("report.txt", "report");
    files.Files["/sums/report.txt.sha256"] = Digest("SHA-256", "report", FormatHexLower) + "\n";
    Workbench& cli =
        Run({path, "-load:/sums/report.txt.sha256", "-checksum:" + Digest("SHA-256", "report", FormatHex)});
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "SHA-256");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The checksum match with the file"});
    EXPECT_FALSE(cli.Outcome().Failed);

    // The same sidecar with a missing file: the file item is reported, the load of the list
    // finds no file to take the reference for.
    port.MessageBoxes.clear();
    Workbench& missing = Run({folder.Path() + "/gone.txt", "-load:/sums/report.txt.sha256"});
    EXPECT_TRUE(missing.Outcome().Failed);
}

TEST_F(CommandLineTest, LoadThenFileReCreates) {
    const std::string path = folder.Write("report.txt", "report");
    files.Files["/sums/r.chksum"] =
        "[Info]\r\nVersion=1.2\r\nDateityp=Datei-Checksummendatei\r\n[Checksumme]\r\nTyp=CRC-32\r\nValue="
        "ABCD\r\n";
    Workbench& cli = Run({"-load:/sums/r.chksum", path});
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "CRC-32");
    // The loaded reference is replaced by the new digest; nothing is compared.
    EXPECT_EQ(port.FieldText(Field::File_Checksumme), Digest("CRC-32", "report", FormatHex));
    EXPECT_TRUE(port.MessageBoxes.empty());
    EXPECT_FALSE(cli.Outcome().Failed);
}

}  // namespace

namespace {

// What a run leaves that a person or a script sees.
struct RunTrace {
    std::vector<std::string> Boxes;
    std::vector<std::string> Statuses;
    std::vector<std::string> Log;
    std::string Generated;
    std::string Field;
    int Selected = -1;
    bool Failed = false;
    bool NoMatch = false;
    bool OtherTypeMatched = false;
    // Defaulted, so a member added later takes part in the comparison by itself. The test below
    // fills the struct by position, so a new member has to be added there in the same place.
    bool operator==(const RunTrace&) const = default;
};

TEST_F(CommandLineTest, UnchangedFileIsReadOncePerTypeInARun) {
    // Every record creates the checksum again (one read each); an unchanged file gives each type's
    // digest from its first read, and the run leaves what it leaves when every record reads anew.
    const std::string path = folder.Write("image.iso", std::string(300000, 'i'));
    const std::string crc = Digest("CRC-32", std::string(300000, 'i'), FormatHex);
    const std::string md5 = Digest("Message Digest 5", std::string(300000, 'i'), FormatHex);
    const struct {
        std::vector<std::string> arguments;
        int reads;
    } cases[] = {
        {{path, "-mode:CRC-32", "-checksum:" + crc, "-exit:"}, 1},
        // CRC-32 does not match; the search (one read) finds MD5, whose digest the exit record
        // takes from the search.
        {{path, "-mode:CRC-32", "-checksum:" + md5, "-silent:", "-exit:"}, 2},
        // The second comparison takes MD5's digest from the first search; its own search reads
        // for the types other than CRC-32 only.
        {{path, "-mode:CRC-32", "-checksum:" + md5, "-checksum:" + crc, "-exit:"}, 3},
        // No type: the search alone reads, for every record after it.
        {{path, "-checksum:" + md5, "-exit:"}, 1},
        {{path, "-checksum:" + crc, "-exit:"}, 1},
        {{path, "-checksum:" + md5, "-checksum:" + md5, "-exit:"}, 1},
    };
    port.RecordStatuses = true;
    for (const auto& c : cases) {
        RunTrace traces[2];
        for (bool reuse : {false, true}) {
            port.MessageBoxes.clear();
            port.StatusHistory.clear();
            files.Files.erase(kLogPath);
            files.IdentifyFiles = reuse;
            files.Opens.clear();
            Workbench& cli = Run(c.arguments);
            traces[reuse] = {BoxTexts(),
                             port.StatusHistory,
                             LogEntries(),
                             cli.GeneratedChecksum.Value,
                             port.FieldText(Field::File_Checksumme),
                             port.SelectedType(),
                             cli.Outcome().Failed,
                             cli.Outcome().NoMatch,
                             cli.Outcome().OtherTypeMatched};
            if (reuse) {
                EXPECT_EQ(files.Opens[path], c.reads) << c.arguments[1] << " " << c.arguments[2];
            }
        }
        EXPECT_EQ(traces[true], traces[false]) << c.arguments[1] << " " << c.arguments[2];
        EXPECT_FALSE(traces[true].Boxes.empty() && traces[true].Log.empty());
    }
}

TEST_F(CommandLineTest, FileChangedBetweenRecordsIsReadAgain) {
    // Each open replaces the file with a new one (another inode): no record may use a digest of
    // what the file was before.
    const std::string path = folder.Write("growing.log", "first");
    // Captures the local path by reference, so this opener may be used only while the test body
    // runs.
    files.Streams[path] = [&] {
        std::unique_ptr<TStream> stream = OpenFileStream(path);
        // The order matters: the stream is opened first and goes on reading the old file after the
        // rename. The first open thus yields "first", and later ones "second state".
        std::filesystem::rename(folder.Write("next.log", "second state"), path);
        return stream;
    };
    Workbench& cli = Run({path, "-mode:CRC-32", "-exit:"});
    // Three items, three opens. From the second open on the content is the same but the file is a
    // new one, and that alone must force another read.
    EXPECT_EQ(files.Opens[path], 3);
    EXPECT_EQ(cli.GeneratedChecksum.Value, Digest("CRC-32", "second state", FormatHex));
}

}  // namespace
