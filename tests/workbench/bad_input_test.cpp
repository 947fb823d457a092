// Bad input and faults end to end through the workbench on the headless port: each is answered
// with its message and log line, and nothing the user had is lost. Cases that belong to one
// operation alone live with that operation's tests.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "workbench/file_access.h"
#include "workbench/windows1252.h"
#include "workbench_fixture.h"

using namespace quandrel;

namespace {

constexpr const char* kConfig = "/home/user/.config/quandrel/ChecksumConfig.ini";
constexpr const char* kMd5Abc = "900150983CD24FB0D6963F7D28E17F72";

std::string Info(const std::string& version, const std::string& fileType) {
    return "[Info]\r\nVersion=" + version + "\r\nDateityp=" + fileType + "\r\n";
}
std::string Sum(const std::string& type, const std::string& value) {
    return "[Checksumme]\r\nTyp=" + type + "\r\nValue=" + value + "\r\n";
}

const std::string kTextInfo = Info("1.2", "Text-Checksummendatei");
const std::string kValid = kTextInfo + Sum("Message Digest 5", kMd5Abc);

// A file of the given size made of a head and a hole: gigabytes that take no room on the disk.
std::string SparseFile(const TempFolder& folder, const std::string& name, const std::string& head,
                       off_t size) {
    const std::string path = folder.Write(name, head);
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}

class BadInputTest : public WorkbenchTest {
protected:
    std::string Entry(const std::string& label, const std::string& message) {
        return today + ": (" + label + ") " + message;
    }
};

// Checksum files that are no proper checksum files: the Text page's Load button reads them
// without trouble, answers each with the reader's own message and log line, and leaves the fields
// and the file as they were. Binary junk and a file without an Info section are among the reader's
// own cases.
TEST_F(BadInputTest, MalformedChecksumFilesAreRefusedOrReadWithinTheirBounds) {
    const std::string versionBox =
        "Th\u00EDs program-version can\u00B4t open this file-version \r\nneeded version: 1.1\r\ncurrent "
        "version: X";
    const std::string versionLog = "Th\u00EDs program-version can\u00B4t open this file-version";
    const std::string presenceBox =
        "Error while reading the data:\r\n\r\nrequired variables not available or no values assigned";
    const std::string presenceLog =
        "can\u00B4t open checksum-file: required variables not available or no values assigned";
    const std::string bigLine(40 << 20, 'x');    // beyond the 32 MiB of a file that are read
    const std::string longLine(200 << 10, 'x');  // beyond the part of a line that is looked at
    const off_t kGigabytes = off_t{3} << 30;

    struct Case {
        const char* name;
        std::string path;  // a real file; empty: the content below, in memory
        std::string content;
        std::string box;  // empty: loaded
        std::string log;
    } cases[] = {
        {"three gigabytes of NUL bytes", SparseFile(folder, "zeros.chksum", "", kGigabytes), "", versionBox,
         versionLog},
        {"a proper file followed by gigabytes of NUL bytes",
         SparseFile(folder, "padded.chksum", kValid, kGigabytes), "", "", ""},
        {"NUL bytes in the lines that count", "",
         std::string("[Info]\r\nVersion=1.2\0\r\n", 22) + "Dateityp=Text-Checksummendatei\r\n" +
             Sum("Message Digest 5", kMd5Abc),
         versionBox, versionLog},
        {"NUL bytes elsewhere", "", std::string("\0\0\0\r\n", 5) + kValid + std::string("Junk=\0\r\n", 8), "",
         ""},
        {"a line of megabytes before the checksum", "",
         kTextInfo + bigLine + "\r\n" + Sum("Message Digest 5", kMd5Abc), presenceBox, presenceLog},
        {"a long line before the checksum", "",
         kTextInfo + longLine + "\r\n" + Sum("Message Digest 5", kMd5Abc), "", ""},
        {"a line of megabytes with no line end", "", bigLine, versionBox, versionLog},
        // Only the first of two sections of one name counts.
        {"duplicate sections", "",
         kTextInfo + "[Checksumme]\r\nTyp=Message Digest 5\r\n" + Info("1.0", "x") +
             "[Checksumme]\r\nValue=" + kMd5Abc + "\r\n",
         presenceBox, presenceLog},
        // Only the first of two keys of one name counts.
        {"duplicate keys", "", kTextInfo + Sum("Message Digest 5", kMd5Abc) + "Value=0\r\nTyp=CRC-32\r\n", "",
         ""},
        {"no sections", "",
         "Version=1.2\r\nDateityp=Text-Checksummendatei\r\nTyp=Message Digest 5\r\nValue=1\r\n", versionBox,
         versionLog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path.empty() ? "/c/in.chksum" : c.path;
        if (c.path.empty()) {
            files.Files[path] = c.content;
        }
        port.MessageBoxes.clear();
        port.Fields.clear();
        port.SelectType(-1);
        port.DialogResults.push_back(path);
        const size_t entries = LogEntries().size();

        wb.Button_TextLadenClick();

        if (c.box.empty()) {
            EXPECT_TRUE(port.MessageBoxes.empty());
            EXPECT_EQ(port.Status, "File successful loaded!");
            EXPECT_EQ(port.FieldText(Field::Edit_Checksumme), kMd5Abc);
            EXPECT_EQ(port.TypeEntry(port.Selection), "Message Digest 5");
            EXPECT_EQ(LogEntries().size(), entries);
        } else {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
            EXPECT_EQ(port.Status, "Error while loading the file!");
            EXPECT_EQ(port.FieldText(Field::Edit_Checksumme), "");
            EXPECT_EQ(port.Selection, -1);
            const std::vector<std::string> log = LogEntries();
            ASSERT_EQ(log.size(), entries + 2);
            EXPECT_EQ(log[entries], Entry("OTHER", c.log));
            EXPECT_EQ(log[entries + 1], Entry("TEXTMODE", "Error while loading the checksum file!"));
        }
        // Loading reads; it never writes the checksum file back.
        if (c.path.empty()) {
            EXPECT_EQ(files.Files[path], c.content);
        } else {
            EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(kGigabytes));
        }
    }
}

// A save into a folder that does not exist, on the real file system: the write is refused and
// reported, and nothing is created. A refused writer and a full disk are the file access's and the
// save's own cases.
TEST_F(BadInputTest, SavingIntoAMissingFolderIsReportedAndCreatesNothing) {
    WorkbenchEnvironment environment = Environment();
    environment.Files = &SystemFileAccess();
    Workbench real(port, environment);
    real.InitPaths();
    real.SetLanguage(false);
    real.GeneratedChecksum = {"Message Digest 5", kMd5Abc};
    const std::string target = folder.Path() + "/missing/sums.chksum";
    port.DialogResults.push_back(target);
    try {
        real.Button_TextSpeichernClick();
        FAIL() << "no EWriteError";
    } catch (const EWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "In " + target + " kann nicht geschrieben werden");
    }
    EXPECT_EQ(port.Status, "saving file...");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/missing"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// Forwards to the files in memory but refuses every write to paths that begin with a prefix.
class RefusingFolder final : public FileAccess {
public:
    RefusingFolder(FakeFiles& files, std::string prefix) : m_files(files), m_prefix(std::move(prefix)) {}
    bool Exists(const std::string& path) override { return m_files.Exists(path); }
    std::unique_ptr<TStream> OpenForReading(const std::string& path) override {
        return m_files.OpenForReading(path);
    }
    bool Replace(const std::string& path, std::string_view content) override {
        return !path.starts_with(m_prefix) && m_files.Replace(path, content);
    }

private:
    FakeFiles& m_files;
    std::string m_prefix;
};

// Start-up writes the language back to the configuration and, with logging on, logs what the
// command line refuses. A refusal of either ends start-up with the write error that names the
// file, and the file stays as it was.
TEST_F(BadInputTest, AnUnwritableConfigurationOrLogEndsStartUpWithTheWriteError) {
    const std::string config =
        "[Language]\r\nGerman=0\r\nEnglish=1\r\n[ErrorLog]\r\nErrorLogMode=1\r\n"
        "ErrorLogPath=/logs/\r\n";
    struct Case {
        const char* refused;  // the prefix of the paths whose writes are refused
        std::string error;
    } cases[] = {
        {"/home/", std::string("In ") + kConfig + " kann nicht geschrieben werden"},
        {"/logs/", std::string("Datei ") + kLogPath + " kann nicht erstellt werden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        files.Files.clear();
        files.Files[kConfig] = config;
        RefusingFolder refusing(files, c.refused);
        WorkbenchEnvironment environment = Environment();
        environment.Files = &refusing;
        environment.Arguments = {"-mode:No Such Type"};
        Workbench start(port, environment);
        try {
            start.FormCreate();
            FAIL() << "no EWriteError";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        if (std::string(c.refused) == "/home/") {
            EXPECT_EQ(files.Files[kConfig], config);
        }
        EXPECT_FALSE(files.Files.count(kLogPath));
    }
}

// Command lines of thousands of arguments and of arguments of megabytes, in-process.
TEST_F(BadInputTest, HugeCommandLinesAreProcessedWhole) {
    const std::string path = folder.Write("report.txt", "report");
    std::vector<std::string> arguments = {path, "-mode:CRC-32", "-silent:"};
    for (int i = 0; i < 3000; ++i) {
        arguments.push_back("-save:/sums/" + std::to_string(i) + ".chksum");
    }
    {
        WorkbenchEnvironment environment = Environment();
        environment.Arguments = arguments;
        Workbench cli(port, environment);
        cli.InitPaths();
        cli.ProcessParameters();
        EXPECT_FALSE(cli.Outcome().Failed);
        const std::string digest = FindHashType("CRC-32")->HashText("report", FormatHex);
        for (int i = 0; i < 3000; ++i) {
            auto it = files.Files.find("/sums/" + std::to_string(i) + ".chksum");
            ASSERT_NE(it, files.Files.end()) << i;
            EXPECT_NE(it->second.find("Typ=CRC-32\r\nValue=" + digest + "\r\n"), std::string::npos);
        }
    }

    const std::string huge(4 << 20, 'y');
    struct Case {
        std::vector<std::string> arguments;
        std::string box;
        std::string log;
    } cases[] = {
        {{path, "-mode:" + huge}, "Can\u00B4t find checksumtype.", "parameter: Can\u00B4t find checksumtype"},
        {{"/" + huge, "-mode:CRC-32"}, "Can\u00B4t find file \r\n/" + huge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0].substr(0, 20));
        port.MessageBoxes.clear();
        port.Fields.clear();
        port.SelectType(-1);
        files.Files.erase(kLogPath);
        WorkbenchEnvironment environment = Environment();
        environment.Arguments = c.arguments;
        Workbench cli(port, environment);
        cli.InitPaths();
        cli.SetLanguage(false);
        cli.SetErrorLogMode(true);
        cli.SetErrorLogFile("/logs/", "ErrorLog.txt");
        cli.ProcessParameters();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        if (!c.log.empty()) {
            ASSERT_FALSE(LogEntries().empty());
            EXPECT_EQ(LogEntries().back(), Entry("OTHER", c.log));
        }
        EXPECT_TRUE(cli.Outcome().Failed);
        EXPECT_TRUE(cli.GeneratedChecksum.Value.empty());
    }
}

}  // namespace
