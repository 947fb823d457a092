/*
 * Checks the log that WriteErrorLog keeps: a banner with a date, then one dated and labelled line
 * per entry, stored in Windows-1252. The first write of a run replaces the log of an earlier run,
 * later ones append, and an entry whose write is refused waits in the workbench until a later
 * write takes it along. The fixture supplies the workbench, a date that the tests can change and
 * files in memory; the last test repeats the sequence on disk through a symbolic link.
 */
#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "workbench/system_file_access.h"
#include "workbench_fixture.h"

using namespace quandrel;

using ErrorLogTest = WorkbenchTest;

TEST_F(ErrorLogTest, FirstEntryWritesBannerAndEntryInWindows1252) {
    // The accent takes two bytes in UTF-8 but the single byte B4 in the log, which is what shows
    // the conversion.
    wb.WriteErrorLog("other", "can\u00B4t open checksum-file: Can\u00B4t indentify the saved checksumtype.");
    const std::string hyphens(44, '-');
    // The banner makes five lines: an empty one, hyphens, the title, the date, hyphens. Later
    // tests rely on this when they look for the date at index 3 and the first entry at index 5.
    EXPECT_EQ(files.Files[kLogPath],
              "\r\n" + hyphens + "\r\nTorvane Quandrel Errorlog\r\n14.12.2024\r\n" + hyphens +
                  "\r\n14.12.2024: (OTHER) can\xB4t open checksum-file: Can\xB4t indentify "
                  "the saved checksumtype.\r\n");
}

// The area is matched without regard to case, and an unknown one leaves the brackets empty. File
// mode takes the part of the path field after the last slash, so /data/ gives an empty name.
TEST_F(ErrorLogTest, AreaGivesLabel) {
    struct Case {
        const char* area;
        const char* path;
        const char* entry;
    } cases[] = {
        {"text", "", "14.12.2024: (TEXTMODE) m"},
        {"TEXT", "", "14.12.2024: (TEXTMODE) m"},
        {"File", "/data/setup.exe", "14.12.2024: (FILEMODE - setup.exe) m"},
        {"FILE", "setup.exe", "14.12.2024: (FILEMODE - setup.exe) m"},
        {"file", "", "14.12.2024: (FILEMODE - ) m"},
        {"file", "/data/", "14.12.2024: (FILEMODE - ) m"},
        // A name Windows-1252 lacks is written with "?" in its place.
        {"file", "/\u4E2D/\u00E4\u4E2D.exe", "14.12.2024: (FILEMODE - \u00E4?.exe) m"},
        {"Parameter", "", "14.12.2024: (PARAMETER) m"},
        {"OTHER", "", "14.12.2024: (OTHER) m"},
        {"misc", "", "14.12.2024: () m"},
        {"", "", "14.12.2024: () m"},
    };
    for (const Case& c : cases) {
        port.SetFieldText(Field::Edit_Dateipfad, c.path);
        wb.WriteErrorLog(c.area, "m");
        EXPECT_EQ(LogEntries().back(), c.entry) << c.area << " " << c.path;
    }
    // The cases share one workbench, so the count would fall short if a later entry replaced the
    // file instead of being appended.
    EXPECT_EQ(LogEntries().size(), std::size(cases)) << "one banner, then one line per entry";
}

TEST_F(ErrorLogTest, LoggingOffWritesNothing) {
    wb.SetErrorLogMode(false);
    // The first write of a run would replace this text, so its survival shows that logging off
    // also suppresses the replacement.
    files.Files[kLogPath] = "earlier run";
    wb.WriteErrorLog("other", "m");
    wb.Button_TextVergleichenClick();  // an empty text fails
    EXPECT_EQ(files.Writes, 0);
    EXPECT_EQ(files.Files[kLogPath], "earlier run");
}

TEST_F(ErrorLogTest, SecondRunReplacesTheFirst) {
    wb.WriteErrorLog("other", "first run");
    {
        // A second workbench stands for a new run: whether the log has been begun is remembered
        // per workbench, not read from the file.
        Workbench second(port, Environment());
        // Takes over the settings, so that both runs write to the same log with logging on.
        second.SetProgramConfig(wb.ProgramConfig());
        today = "15.12.2024";
        second.WriteErrorLog("other", "second run");
    }
    std::vector<std::string> lines = LogLines();
    // Five banner lines and one entry, so nothing of the first run is left.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "15.12.2024");
    EXPECT_EQ(lines[5], "15.12.2024: (OTHER) second run");
}

TEST_F(ErrorLogTest, EntryAfterMidnightCarriesTheNewDate) {
    wb.WriteErrorLog("other", "before");
    // Changed between two entries of one run: the date is asked for again at the second entry.
    today = "15.12.2024";
    wb.WriteErrorLog("other", "after");
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3], "14.12.2024") << "the banner keeps the date of the first entry";
    EXPECT_EQ(lines[5], "14.12.2024: (OTHER) before");
    EXPECT_EQ(lines[6], "15.12.2024: (OTHER) after");
}

TEST_F(ErrorLogTest, RefusedWriteReachesCallerAndEntryGoesOutWithNextWrite) {
    files.Files[kLogPath] = "earlier run";
    files.RefuseWrites = true;
    try {
        wb.WriteErrorLog("other", "lost for now");
        FAIL() << "no error";
    } catch (const EWriteError& error) {
        EXPECT_STREQ(error.what(), "Datei /logs/ErrorLog.txt kann nicht erstellt werden");
    }
    EXPECT_EQ(files.Files[kLogPath], "earlier run");

    // Through a handler: the dialog was shown, then the refused write ends the handler.
    EXPECT_THROW(wb.Button_TextErstellenClick(), EWriteError);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No checksumtype selected"});
    // The outcome was set before the log write threw, so it stands although the handler was cut
    // short.
    EXPECT_TRUE(wb.Outcome().Failed);

    files.RefuseWrites = false;
    wb.WriteErrorLog("other", "written");
    // Waiting entries go out ahead of the new one, in the order in which they arose, and with
    // their own labels.
    EXPECT_EQ(LogEntries(), (std::vector<std::string>{"14.12.2024: (OTHER) lost for now",
                                                      "14.12.2024: (TEXTMODE) No checksumtype selected",
                                                      "14.12.2024: (OTHER) written"}));
}

TEST_F(ErrorLogTest, SilentModeTurnsLoggingOnAfterStartUp) {
    wb.SetErrorLogMode(false);
    wb.SetSilentMode(false);
    // With silent mode off the call changes nothing; with it on, logging is switched on, as there
    // is no dialog to rely on.
    wb.ApplySilentMode();
    EXPECT_FALSE(wb.ProgramConfig().ErrorLogMode);
    wb.SetSilentMode(true);
    wb.ApplySilentMode();
    EXPECT_TRUE(wb.ProgramConfig().ErrorLogMode);
    wb.WriteErrorLog("other", "m");
    EXPECT_EQ(LogLines().size(), 6u);
}

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

TEST_F(ErrorLogTest, LabelsAreUpperCaseInAsciiWhateverTheLocale) {
    // A Turkish locale upper-cases "i" to a dotted capital, which is no ASCII "I".
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    // A null result means that the locale is not available and that nothing was changed, so the
    // skip has nothing to restore.
    if (std::setlocale(LC_CTYPE, "tr_TR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no Turkish locale here";
    }
    port.SetFieldText(Field::Edit_Dateipfad, "/data/setup.exe");
    wb.WriteErrorLog("file", "m");
    wb.WriteErrorLog("text", "m");
    // The locale belongs to the whole process, so it is put back before the checks and cannot
    // reach other tests. The old name was kept as a copy, because a later setlocale call may
    // overwrite the text returned.
    std::setlocale(LC_CTYPE, saved.c_str());
    EXPECT_EQ(LogEntries(),
              (std::vector<std::string>{"14.12.2024: (FILEMODE - setup.exe) m", "14.12.2024: (TEXTMODE) m"}));
}

TEST_F(ErrorLogTest, ARefusedAppendKeepsTheEntryForTheNextWrite) {
    wb.WriteErrorLog("other", "first");
    files.RefuseWrites = true;
    // The banner is already in the file, so this refusal strikes an append, not the replacement
    // that opens a run. The waiting line later follows without a second banner.
    EXPECT_THROW(wb.WriteErrorLog("other", "waits"), EWriteError);
    files.RefuseWrites = false;
    wb.WriteErrorLog("other", "third");
    EXPECT_EQ(LogEntries(),
              (std::vector<std::string>{"14.12.2024: (OTHER) first", "14.12.2024: (OTHER) waits",
                                        "14.12.2024: (OTHER) third"}));
}

// On disk: the first entry of a run replaces the file, later ones are appended; a file that went
// away is started afresh; a log reached through a link stays a link.
TEST_F(ErrorLogTest, OnDiskTheLogHoldsExactlyTheRunsLines) {
    TempFolder disk;
    SystemCalls calls = RealSystemCalls();
    // Keeps recovery copies inside the test's own folder.
    calls.RecoveryFolder = disk.Path() + "/recovery/";
    std::unique_ptr<FileAccess> system = MakeSystemFileAccess(calls);
    const std::string real = disk.Write("real.txt", "earlier run\r\n");
    std::filesystem::create_symlink(real, disk.Path() + "/ErrorLog.txt");
    const std::string hyphens(44, '-');
    const std::string banner =
        "\r\n" + hyphens + "\r\nTorvane Quandrel Errorlog\r\n14.12.2024\r\n" + hyphens + "\r\n";
    {
        WorkbenchEnvironment environment = Environment();
        environment.Files = system.get();
        Workbench run(port, environment);
        run.SetProgramConfig(wb.ProgramConfig());
        run.SetErrorLogFile(disk.Path() + "/", wb.ProgramConfig().ErrorLogFileName);
        run.WriteErrorLog("other", "one");
        run.WriteErrorLog("parameter", "two");
        today = "15.12.2024";
        run.WriteErrorLog("OTHER", "three");
        // Read under the real name: had the link been replaced by a file, the earlier run's text
        // would still be here.
        EXPECT_EQ(ReadFile(real), banner +
                                      "14.12.2024: (OTHER) one\r\n14.12.2024: (PARAMETER) two\r\n"
                                      "15.12.2024: (OTHER) three\r\n");
        EXPECT_TRUE(std::filesystem::is_symlink(disk.Path() + "/ErrorLog.txt"));

        // Leaves the link dangling, so the next append finds no file and the log has to be created
        // again through the link.
        std::filesystem::remove(real);
        run.WriteErrorLog("other", "four");
        // The new banner still carries the 14th, the date of the run's first entry, and the three
        // lines lost with the file are not repeated.
        EXPECT_EQ(ReadFile(real), banner + "15.12.2024: (OTHER) four\r\n");
    }
    // The two entries are real.txt and the link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.Path()), {}), 2) << "no temporary file";
}
