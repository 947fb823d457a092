/*
 * Checks how the workbench finds, reads and rewrites its INI configuration, and how that
 * configuration drives the window language and the error log. Two plain tests feed tables to the
 * helpers for integers and for the folder. The others work on the shared fixture: they place a
 * file, call LoadConfiguration, perhaps click, and then compare the settings, the translated
 * controls and the bytes stored. Files live in memory, except in the last test, which uses a real
 * folder and a write call that fails.
 */
#include "workbench/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "workbench/ini_store.h"
#include "workbench/language_texts.h"
#include "workbench/system_file_access.h"
#include "workbench_fixture.h"

using namespace quandrel;

namespace {

// A leading $ or 0x marks hexadecimal, which is taken as 32 bits, so $FFFFFFFF wraps to -1, while
// $100000000 needs a 33rd bit and gives no value. Decimal has to fit the signed range: 2147483647
// passes, 2147483648 does not. The whole text must be consumed, so a trailing blank, a bare prefix
// or a sign after 0x gives nullopt rather than 0.
TEST(Configuration, IntegersAreDecimalOrHexadecimal) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0},
        {"1", 1},
        {"-1", -1},
        {"+7", 7},
        {"$10", 16},
        {"0x1f", 31},
        {"0XFF", 255},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {"yes", std::nullopt},
        {"1 ", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"12a", std::nullopt},
        {"-", std::nullopt},
        {"0x-1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseConfigInteger(c.text), c.value) << '"' << c.text << '"';
    }
}

// The program's own folder is kept while the program is not installed and the last fact is true.
// Otherwise an absolute XDG folder comes first, then .config below the home folder, with one slash
// between the parts whether or not the input ends in one. With neither, even an installed program
// falls back to its own folder.
TEST(Configuration, TheFolderIsBesideTheProgramUnlessInstalledOrUnwritable) {
    struct Case {
        bool installed;
        ConfigFolderFacts facts;
        const char* expected;
    } cases[] = {
        {false, {"/xdg", "/home/u", true}, "/opt/q/"},
        {true, {"/xdg", "/home/u", true}, "/xdg/quandrel/"},
        {false, {"/xdg/", "/home/u", false}, "/xdg/quandrel/"},
        {true, {"", "/home/u", true}, "/home/u/.config/quandrel/"},
        // A relative XDG folder is ignored.
        {true, {"relative", "/home/u/", true}, "/home/u/.config/quandrel/"},
        {true, {"", "", true}, "/opt/q/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveConfigFolder("/opt/q/", c.installed, c.facts), c.expected)
            << c.installed << " " << c.facts.XdgConfigHome << " " << c.facts.Home;
    }
}

constexpr const char* kConfig = "/home/user/.config/quandrel/ChecksumConfig.ini";
// Serves as the starting content when the user's own file does not exist yet.
constexpr const char* kBesideProgram = "/opt/quandrel/ChecksumConfig.ini";

class ConfigurationTest : public WorkbenchTest {
protected:
    // The language the window shows: every translated text of one column, and the picture of the other.
    void ExpectLanguage(bool german) {
        EXPECT_EQ(wb.ProgramConfig().German, german);
        EXPECT_EQ(wb.ProgramConfig().English, !german);
        EXPECT_EQ(port.LanguagePicture, german ? "English" : "German");
        // Going through the whole table, not a sample, also catches a control that the switch left
        // in the other language.
        for (const LanguageText& row : kLanguageTexts) {
            EXPECT_EQ((port.ControlTexts[{row.Control, row.Property}]), german ? row.German : row.English)
                << row.Control << " " << row.Property;
        }
    }
};

// English alone decides: 0, also written $0, means German, and a text that is no integer, such as
// yes, counts as the default, English, even beside german=1. Section and key names match in either
// case, and loading writes both keys back in agreement.
TEST_F(ConfigurationTest, TheStoredEnglishKeyDecidesTheLanguage) {
    struct Case {
        std::optional<std::string> file;  // nothing: no configuration yet
        bool german;
    } cases[] = {
        {std::nullopt, false},
        {"[Language]\r\nEnglish=1\r\n", false},
        {"[Language]\r\nGerman=0\r\nEnglish=0\r\n", true},
        {"[language]\r\ngerman=1\r\nenglish=yes\r\n", false},
        {"[Language]\r\nGerman=1\r\nEnglish=$0\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.value_or("no file"));
        // The cases share one fixture, so without this the case with no file would still find an
        // earlier one.
        files.Files.erase(kConfig);
        if (c.file) {
            files.Files[kConfig] = *c.file;
        }
        // Texts recorded by an earlier case must not satisfy the check if this load sets nothing.
        port.ControlTexts.clear();
        wb.LoadConfiguration();
        ExpectLanguage(c.german);
        const std::string written = c.german ? "German=1\r\nEnglish=0\r\n" : "German=0\r\nEnglish=1\r\n";
        if (!c.file) {
            EXPECT_EQ(files.Files[kConfig], "[Language]\r\n" + written);
        } else {
            // The first ten characters are the German line with its CR LF. The pair is not
            // searched as a whole, because keys keep their places in an existing file: one that
            // holds just English gets German after it.
            EXPECT_NE(files.Files[kConfig].find(written.substr(0, 10)), std::string::npos)
                << files.Files[kConfig];
        }
    }
    // The last case is compared whole: $0 has become 0, and the two keys have kept their order.
    EXPECT_EQ(files.Files[kConfig], "[Language]\r\nGerman=1\r\nEnglish=0\r\n");
}

TEST_F(ConfigurationTest, EachClickSwitchesAndWrites) {
    wb.LoadConfiguration();
    // Taken after the load, since the load itself writes the new configuration.
    const int writes = files.Writes;
    wb.LangImageClick();
    ExpectLanguage(true);
    EXPECT_EQ(files.Files[kConfig], "[Language]\r\nGerman=1\r\nEnglish=0\r\n");
    wb.LangImageClick();
    ExpectLanguage(false);
    EXPECT_EQ(files.Files[kConfig], "[Language]\r\nGerman=0\r\nEnglish=1\r\n");
    EXPECT_EQ(files.Writes, writes + 2);
    // Two captions are spelled out here, because a wrong row in the table would agree with itself
    // in ExpectLanguage.
    EXPECT_EQ((port.ControlTexts[{"Button_DateiErstellen", "caption"}]), "Create");
    EXPECT_EQ((port.ControlTexts[{"Radio_Text1", "caption"}]), "Text");
}

TEST_F(ConfigurationTest, AnOversizedFileIsLeftAloneAndSaidOnce) {
    // The language keys lie within the part that is read; the file goes beyond it.
    const std::string file =
        "[Language]\r\nEnglish=0\r\n[ErrorLog]\r\nErrorLogMode=1\r\nErrorLogPath=/logs/\r\n"
        "[Pad]\r\n" +
        std::string(IniFile::kReadLimit, ';');
    // The padding alone is as long as the limit, so the lines before it push the file beyond it.
    // Writing back just the part that was read would cut off the tail.
    files.Files[kConfig] = file;
    wb.LoadConfiguration();
    ExpectLanguage(true);
    wb.LangImageClick();
    wb.Radio_Text1Click();
    ExpectLanguage(false);
    // On a failure EXPECT_EQ would print both texts in full, more than 32 MiB each.
    EXPECT_TRUE(files.Files[kConfig] == file);
    ASSERT_EQ(BoxTexts().size(), 1u) << "said once";
    // The box speaks German, the language in force when the load found the file too large,
    // although the window has since switched to English. The log entry is in English.
    EXPECT_EQ(BoxTexts()[0],
              "Die Konfigurationsdatei \r\n" + std::string(kConfig) +
                  "\r\nist gr\u00F6\u00DFer als 32 MiB und bleibt unver\u00E4ndert; die Sprache wird "
                  "nicht gespeichert.");
    EXPECT_EQ(LogEntries(),
              std::vector<std::string>{"14.12.2024: (OTHER) configuration file larger than 32 MiB: "
                                       "language not saved"});
}

TEST_F(ConfigurationTest, EveryWriteKeepsTheRestOfTheFile) {
    // Mixed line ends, a comment, a blank line and a hexadecimal zero: what a parser might tidy up
    // has to come back byte for byte.
    const std::string rest =
        "; settings\n[Form]\nDefaultType=CRC-32\nSilentMode=0\n\n[ErrorLog]\r\nErrorLogMode=0x0\r\n";
    files.Files[kConfig] = rest + "[Language]\r\nEnglish=0\r\n[After]\r\nKeep=1";
    wb.LoadConfiguration();
    // The missing German key goes to the end of its own section, ahead of [After], and the last
    // line still has no line end.
    EXPECT_EQ(files.Files[kConfig], rest + "[Language]\r\nEnglish=0\r\nGerman=1\r\n[After]\r\nKeep=1");
    wb.LangImageClick();
    wb.Radio_Text1Click();
    EXPECT_EQ(files.Files[kConfig], rest + "[Language]\r\nEnglish=1\r\nGerman=0\r\n[After]\r\nKeep=1");
    wb.Radio_Datei1Click();
    // The load, the click and the switch to Text mode make one write apiece. The files in memory
    // count a replace even when the content stays the same.
    EXPECT_EQ(files.Writes, 3) << "the switch to File mode writes nothing";
}

// A nonzero integer turns a flag on, so $1, 0x10 and -1 do, while on is no integer and leaves the
// flag false. Path and name are joined as they stand: /var/logs without a final slash gives
// /var/logsErrorLog.txt, and an empty path gives the bare name. A missing path key means the
// configuration folder.
TEST_F(ConfigurationTest, FlagsAndTheLogLocation) {
    struct Case {
        std::string file;
        bool errorLogMode;
        bool silentMode;
        std::string logFile;  // where the log then goes
    } cases[] = {
        {"", false, false, "/home/user/.config/quandrel/ErrorLog.txt"},
        {"[ErrorLog]\nErrorLogMode=$1\nErrorLogFilename=run.log\n[Form]\nSilentMode=0x10\n", true, true,
         "/home/user/.config/quandrel/run.log"},
        {"[ErrorLog]\nErrorLogMode=-1\nErrorLogPath=/var/logs\n[Form]\nSilentMode=on\n", true, false,
         "/var/logsErrorLog.txt"},
        {"[ErrorLog]\nErrorLogMode=1\nErrorLogPath=\nErrorLogFilename=\xE4.txt\n", true, false, "\xE4.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        files.Files.clear();
        files.Files[kConfig] = c.file;
        wb.LoadConfiguration();
        EXPECT_EQ(wb.ProgramConfig().ErrorLogMode, c.errorLogMode);
        EXPECT_EQ(wb.ProgramConfig().SilentMode, c.silentMode);
        // Forced on so that a case whose file leaves logging off still shows where its log would
        // go.
        wb.SetErrorLogMode(true);
        wb.WriteErrorLog("other", "m");
        EXPECT_EQ(files.Files.count(c.logFile), 1u);
    }
}

TEST_F(ConfigurationTest, AUserFolderStartsFromTheConfigurationBesideTheProgram) {
    const std::string beside = "[Form]\r\nSilentMode=1\r\n[Language]\r\nEnglish=0\r\n";
    files.Files[kBesideProgram] = beside;
    wb.LoadConfiguration();
    EXPECT_TRUE(wb.ProgramConfig().SilentMode);
    ExpectLanguage(true);
    // The new file is a copy of the one beside the program plus the missing key, so SilentMode
    // carries over.
    EXPECT_EQ(files.Files[kConfig], "[Form]\r\nSilentMode=1\r\n[Language]\r\nEnglish=0\r\nGerman=1\r\n");
    EXPECT_EQ(files.Files[kBesideProgram], beside);

    // From then on the user's own file counts.
    files.Files[kBesideProgram] = "[Language]\r\nEnglish=1\r\n";
    // The file beside the program now says English, so German after this load proves that it was
    // not consulted again.
    wb.LoadConfiguration();
    ExpectLanguage(true);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(ConfigurationTest, ARefusedWriteLeavesTheFileAndTheWindowInItsLanguage) {
    // The real file system with a disk that is full.
    SystemCalls calls = RealSystemCalls();
    // Fails the way pwrite does on a full disk: -1, with the reason in errno.
    calls.WriteAt = [](int, const void*, size_t, off_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    std::unique_ptr<FileAccess> fullDisk = MakeSystemFileAccess(calls);
    const std::string content = "[Language]\nGerman=1\nEnglish=0\n[Form]\nKeep=1\n";
    const std::string path = folder.Write("ChecksumConfig.ini", content);
    WorkbenchEnvironment environment = Environment();
    environment.ProgramPath = folder.Path() + "/";
    environment.ConfigPath = folder.Path() + "/";
    // The environment takes a bare pointer, so fullDisk has to outlive bench.
    environment.Files = fullDisk.get();
    Workbench bench(port, environment);
    bench.InitPaths();

    try {
        bench.LoadConfiguration();
        FAIL() << "no EWriteError";
    } catch (const EWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "In " + path + " kann nicht geschrieben werden");
    }
    // The language was applied although the exception ended the load, so settings and window agree
    // with the file, not with the defaults.
    EXPECT_TRUE(bench.ProgramConfig().German);
    EXPECT_EQ(port.LanguagePicture, "English");
    EXPECT_EQ(ReadFile(path), content);
    // The one entry is the configuration itself; a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "no temporary file";
}

}  // namespace
