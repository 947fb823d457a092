// The command line's passes, in-process on the headless port.
#include <memory>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "workbench/windows1252.h"
#include "workbench_fixture.h"

using namespace quandrel;

namespace {

class CommandLineTest : public WorkbenchTest {
protected:
    // A workbench with these arguments, after InitPaths, in English, with logging off unless the
    // command line turns it on; runs ProcessParameters.
    Workbench& Run(std::vector<std::string> arguments) {
        WorkbenchEnvironment environment = Environment();
        environment.Arguments = std::move(arguments);
        m_cli = std::make_unique<Workbench>(port, environment);
        m_cli->InitPaths();
        m_cli->SetLanguage(false);
        m_cli->SetErrorLogFile("/logs/", "ErrorLog.txt");
        m_cli->ProcessParameters();
        return *m_cli;
    }

    static std::string Digest(const std::string& typeName, const std::string& content, int32_t format) {
        return FindHashType(typeName)->HashText(content, format);
    }

    std::unique_ptr<Workbench> m_cli;
};

TEST_F(CommandLineTest, FirstBareWordIgnoresEverything) {
    Workbench& cli = Run({"readme.txt", "-silent:"});
    EXPECT_FALSE(cli.ProgramConfig().SilentMode);
    EXPECT_TRUE(port.MessageBoxes.empty());
}

TEST_F(CommandLineTest, JoinedModeNameSelectsTypeAndComparesLowerCaseHex) {
    const std::string path = folder.Write("report.txt", "report");
    std::string lower = Digest("Message Digest 5", "report", FormatHexLower);
    Workbench& cli = Run({"-mode:Message", "Digest", "5", path, "-checksum:" + lower});
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "Message Digest 5");
    EXPECT_EQ(port.FieldText(Field::Edit_Dateipfad), path);
    ASSERT_FALSE(port.MessageBoxes.empty());
    EXPECT_EQ(port.MessageBoxes.back().Text, "The checksum match with the file");
    EXPECT_FALSE(cli.Outcome().Failed || cli.Outcome().NoMatch || cli.Outcome().OtherTypeMatched);
    // Creation ran for the mode record and the file record.
    EXPECT_EQ(cli.GeneratedChecksum.TypeName, "Message Digest 5");
}

TEST_F(CommandLineTest, UnquotedPathWithBlanksIsJoined) {
    // The shell splits "My  Files.txt" at its blanks; the words are joined again with one blank.
    const std::string joined = folder.Write("My Files.txt", "y");
    Run({joined.substr(0, joined.find("My") + 2), "Files.txt", "-mode:CRC-32"});
    EXPECT_EQ(port.FieldText(Field::Edit_Dateipfad), joined);
}

TEST_F(CommandLineTest, KeywordsInAnyCaseButModeValueExact) {
    Run({"-MODE:CRC-32"});
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "CRC-32");

    Workbench& cli = Run({"-mode:crc-32", "-exit", "-silent"});
    EXPECT_EQ(port.SelectedType(), -1);
    ASSERT_EQ(port.MessageBoxes.size(), 1u);
    EXPECT_EQ(port.MessageBoxes[0].Text, "Can´t find checksumtype.");
    EXPECT_EQ(port.MessageBoxes[0].Type, mtWarning);
    EXPECT_FALSE(cli.CloseRequested());  // without their colons -exit and -silent are ignored
    EXPECT_FALSE(cli.ProgramConfig().SilentMode);
}

TEST_F(CommandLineTest, LaterModeOverridesAndUnknownModeWarnsOnce) {
    Workbench& cli = Run({"-mode:Tiger", "-mode:Nothing", "-silent:"});
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "Tiger");
    EXPECT_TRUE(port.MessageBoxes.empty());  // silent
    EXPECT_EQ(LogEntries(), (std::vector<std::string>{"14.12.2024: (OTHER) parameter: Can´t find checksumtype"}));
    EXPECT_TRUE(cli.Outcome().Failed);
}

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
    EXPECT_EQ(port.FieldText(Field::Edit_Dateipfad), "");
    EXPECT_TRUE(cli.GeneratedChecksum.Value.empty());
    EXPECT_TRUE(cli.Outcome().Failed);
}

TEST_F(CommandLineTest, PathWithTwoLeadingBackslashesIsMissing) {
    Run({"\\\\x.txt"});
    ASSERT_EQ(port.MessageBoxes.size(), 1u);
    EXPECT_EQ(port.MessageBoxes[0].Text.rfind("Can´t find file \r\n/opt/quandrel/", 0), 0u);
}

TEST_F(CommandLineTest, TwoChecksumItemsCompareTwice) {
    const std::string path = folder.Write("a.txt", "abc");
    Workbench& cli = Run({path, "-mode:CRC-32", "-checksum:2435" "41C2", "-checksum:" + Digest("CRC-32", "abc", FormatHex)});
    // The first reference matches no type, and the failed search clears the selection; so the
    // second comparison asks for a type and its search finds CRC-32.
    std::vector<std::string> texts;
    for (const auto& box : port.MessageBoxes) {
        texts.push_back(box.Text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "The checksum do not match with the text\r\n\r\nCompare the data with all available checksumtypes?",
                         "The checksum do not match with any checksumtype",
                         "No checksummentype selected.\r\nSearching a fitting checksumtype automaticly?",
                         "The checksum match with following checksumtype\r\nCRC-32"}));
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "CRC-32");
    EXPECT_TRUE(cli.Outcome().NoMatch);
}

TEST_F(CommandLineTest, SilentRunCreatesSavesAndExits) {
    const std::string path = folder.Write("report.txt", "report");
    const std::string sums = folder.Path() + "/report.chksum";
    Workbench& cli = Run({path, "-mode:CRC-32", "-save:" + sums, "-silent:", "-exit:"});
    EXPECT_TRUE(port.MessageBoxes.empty());
    EXPECT_TRUE(cli.CloseRequested());
    EXPECT_EQ(cli.GeneratedChecksum.Value, Digest("CRC-32", "report", FormatHex));
    ASSERT_TRUE(files.Files.count(sums));
    EXPECT_NE(files.Files[sums].find("Typ=CRC-32\r\nValue=" + cli.GeneratedChecksum.Value + "\r\n"),
              std::string::npos);
    EXPECT_FALSE(cli.Outcome().Failed);
}

TEST_F(CommandLineTest, TwoSaveItemsWriteTwoFiles) {
    const std::string path = folder.Write("report.txt", "report");
    Run({path, "-mode:XOR-16", "-save:/sums/a.chksum", "-save:/sums/b.chksum", "-silent:"});
    EXPECT_TRUE(files.Files.count("/sums/a.chksum"));
    EXPECT_TRUE(files.Files.count("/sums/b.chksum"));
}

TEST_F(CommandLineTest, LoadThenFileReCreates) {
    const std::string path = folder.Write("report.txt", "report");
    files.Files["/sums/r.chksum"] =
        "[Info]\r\nVersion=1.2\r\nDateityp=Datei-Checksummendatei\r\n[Checksumme]\r\nTyp=CRC-32\r\nValue=ABCD\r\n";
    Workbench& cli = Run({"-load:/sums/r.chksum", path});
    EXPECT_EQ(port.TypeEntry(port.SelectedType()), "CRC-32");
    // The loaded reference is replaced by the new digest; nothing is compared.
    EXPECT_EQ(port.FieldText(Field::File_Checksumme), Digest("CRC-32", "report", FormatHex));
    EXPECT_TRUE(port.MessageBoxes.empty());
    EXPECT_FALSE(cli.Outcome().Failed);
}

}  // namespace
