// The program run as a batch command, without a display: files written, error log, standard
// error and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "program_runner.h"

using namespace quandrel;

namespace {

// Each test gets a fresh fixture object and so its own ProgramFolder: a configuration, log or
// checksum file that one test leaves behind is not seen by the next. Runs within the same test do
// share the folder, so what an earlier run wrote there is still in place for a later one.
class BatchRun : public testing::Test {
protected:
    // Registers the types in the test's own process, where Digest looks them up. The program under
    // test is a separate process and gets nothing from this call.
    static void SetUpTestSuite() { RegisterHashTypes(); }

    // Expected values come from the hash types linked into the test, so a comparison shows that
    // the program hashed the right bytes with the right type, not that the algorithm itself is
    // correct. The type must be a registered display name, because the lookup result is
    // dereferenced directly.
    static std::string Digest(const std::string& type, const std::string& content, int32_t format) {
        return FindHashType(type)->HashText(content, format);
    }

    ProgramFolder program;
};

TEST_F(BatchRun, CreatesAndSavesAChecksumFile) {
    const std::string file = program.Write("report.txt", "report");
    // The doubled backslash is a single one in the argument. A leading backslash stands for the
    // program's folder, which is why the saved file is then read from there.
    ProgramRun run = program.Run({file, "-mode:CRC-32", "-save:\\sums.chksum", "-exit:"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Errors, "");
    // The whole file is compared, so key order, CR LF line ends and the final line end are all
    // fixed. The umlauts are single bytes (E4, F6) as in Windows-1252, not UTF-8.
    EXPECT_EQ(program.Read("sums.chksum"),
              "[Info]\r\nVersion=1.2\r\nFileType=File-Checksumfile\r\nDateityp=Datei-Checksummendatei\r\n"
              "Hinweis=Den Text in dieser Datei nicht ver\xE4ndern, da die Daten sonst nicht mehr korrekt "
              "erkannt werden k\xF6nnen\r\n"
              "Hint=Please do not change the content in this file, otherwise the data may not recognized "
              "correctly!\r\n[Checksumme]\r\nTyp=CRC-32\r\nValue=" +
                  Digest("CRC-32", "report", FormatHex) + "\r\n");
    // The folder started without a configuration file, so this one was written by the run itself,
    // with English as the language used when nothing is configured.
    EXPECT_EQ(program.Read("ChecksumConfig.ini"), "[Language]\r\nGerman=0\r\nEnglish=1\r\n");
}

TEST_F(BatchRun, ComparesEveryRendering) {
    const std::string file = program.Write("report.txt", "report");
    for (int32_t format : {FormatHex, FormatHexLower, FormatMime64, FormatUU, FormatXX}) {
        const std::string reference = Digest("Message Digest 5", "report", format);
        // The type name is handed over as three arguments, as a shell splits an unquoted name. The
        // program has to join the words up to the next keyword, here -checksum:.
        ProgramRun run =
            program.Run({file, "-mode:Message", "Digest", "5", "-checksum:" + reference, "-exit:"});
        EXPECT_EQ(run.Status, 0) << format << " " << reference;
        EXPECT_EQ(run.Errors, "The checksum match with the file\n") << format;
    }
}

// Ties the exit status to the result of the run: 0 for success, 1 when no type matched, 2 for a
// refused or failed operation, 3 when the search found a type other than the selected one.
TEST_F(BatchRun, ExitStatusTellsTheOutcome) {
    const std::string file = program.Write("report.txt", "report");
    const std::string md5 = Digest("Message Digest 5", "report", FormatHex);
    // In the first case MD4 and MD5 digests are both 32 hexadecimal digits, so the length cannot
    // tell them apart: MD4 is tried, fails, and the search then finds MD5, which gives 3. The same
    // reference without a selected type gives 0, since no selection was contradicted.
    struct Case {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{file, "-mode:Message", "Digest", "4", "-checksum:" + md5, "-exit:"}, 3},  // the search finds MD5
        {{file, "-mode:CRC-32", "-checksum:0123", "-exit:"}, 1},                    // nothing matches
        {{file, "-checksum:" + md5, "-exit:"}, 0},  // no type: the search finds it
        {{program.Path() + "missing.txt", "-mode:CRC-32", "-exit:"}, 2},
        {{file, "-mode:CRC-32", "-save:" + program.Path() + "no/such/folder/x.chksum", "-exit:"}, 2},
        {{"-checksum:ABCD", "-exit:"}, 2},  // a reference with nothing to compare
        {{"-mode:Nothing", "-exit:"}, 2},
    };
    for (const Case& c : cases) {
        ProgramRun run = program.Run(c.arguments);
        // The label is the second argument, so each case needs at least two.
        EXPECT_EQ(run.Status, c.status) << c.arguments[1] << "\n" << run.Errors;
    }
}

// -checksum: takes a reference as people paste it; the messages and the exit status are those of
// the type it matched.
TEST_F(BatchRun, ComparesReferencesAsPeoplePasteThem) {
    const std::string file = program.Write("abc.txt", "abc");
    const std::string sha256 = Digest("SHA-256", "abc", FormatHex);
    std::string mixed = sha256;
    // Lowers the digits at even positions only. The digest of "abc" starts BA7816BF, which becomes
    // bA7816bF: neither wholly upper nor wholly lower case, so it equals none of the renderings as
    // given.
    for (size_t i = 0; i < mixed.size(); i += 2) {
        mixed[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(mixed[i])));
    }
    // The groups gpg prints, upper case and wrapped over two lines.
    ::mkdir((program.Path() + "gnupg").c_str(), 0700);
    // The file goes to gpg as standard input, so the output holds the digest groups without a file
    // name in front. The separate home directory keeps the user's own gpg settings and keys out of
    // the test.
    const ProgramRun gpg =
        RunProcess({"gpg", "--homedir", program.Path() + "gnupg", "--print-md", "SHA512"}, "", file);
    ASSERT_EQ(gpg.Status, 0) << gpg.Errors;
    // In output of a single line the first newline is also the last character. Stopping here
    // ensures that the gpg case below really covers a reference containing a line break.
    ASSERT_NE(gpg.Output.find('\n'), gpg.Output.size() - 1) << "wrapped: " << gpg.Output;

    const std::string matches = "The checksum match with the file\n";
    // The question is written to standard error and the run goes on as if it had been answered
    // with yes, so the search result follows it in the same output.
    const std::string noType =
        "No checksummentype selected.\nSearching a fitting checksumtype automaticly?\n";
    const std::string mismatch =
        "The checksum do not match with the text\n\nCompare the data with all available "
        "checksumtypes?\n";
    // A name in front of the digest acts as the selected type: "sha256:" with the right digest
    // gives no question about a missing type. With an MD5 digest behind it, SHA-256 fails first,
    // then the search finds Message Digest 5 and the status is 3. The case of shell words cuts the
    // 64 digits into 8, 8 and 48.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string errors;
    } cases[] = {
        {"exact", {"-mode:SHA-256", "-checksum:" + sha256}, 0, matches},
        {"a trailing newline", {"-mode:SHA-256", "-checksum:" + sha256 + "\n"}, 0, matches},
        {"groups as words of the shell",
         {"-mode:SHA-256", "-checksum:" + sha256.substr(0, 8), sha256.substr(8, 8), sha256.substr(16)},
         0,
         matches},
        {"upper case without a type",
         {"-checksum:" + sha256},
         0,
         noType + "The checksum match with following checksumtype\nSHA-256\n"},
        {"mixed case", {"-mode:SHA-256", "-checksum:" + mixed}, 0, matches},
        {"sha256: in front", {"-checksum:sha256:" + mixed}, 0, matches},
        {"gpg --print-md groups",
         {"-checksum:" + gpg.Output},
         0,
         noType + "The checksum match with following checksumtype\nSHA-512\n"},
        {"a name in front that is wrong",
         {"-checksum:sha256:" + Digest("Message Digest 5", "abc", FormatHex)},
         3,
         mismatch + "The checksum match with following checksumtype\nMessage Digest 5\n"},
        {"groups that match nothing",
         {"-mode:SHA-256", "-checksum:00000000 11111111\n22222222"},
         1,
         mismatch + "The checksum do not match with any checksumtype\n"},
    };
    for (const Case& c : cases) {
        // The file comes first because the reference may spread over several arguments: a path
        // behind it would be read as another of its words. The closing -exit: is a keyword and so
        // ends the reference.
        std::vector<std::string> arguments = {file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back("-exit:");
        const ProgramRun run = program.Run(arguments);
        EXPECT_EQ(run.Status, c.status) << c.name;
        EXPECT_EQ(run.Errors, c.errors) << c.name;
    }
}

// A first item that is no file and no keyword makes the whole line ignored, as it always has; the
// message says so and how to write the file, in the configured language.
TEST_F(BatchRun, FirstBareWordIsReportedWithHowToWriteAFile) {
    program.Write("report.txt", "report");
    ProgramRun run = program.Run({"report.txt", "-mode:CRC-32", "-save:\\sums.chksum", "-exit:"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(
        run.Errors,
        "The command line was ignored: its first item \"report.txt\" was not taken as a file. Write a file "
        "with ./ in front (./report.txt), as an absolute path (/...), or with \\ for the program's "
        "folder.\n");
    // The -save: item was valid in itself; that no file appeared shows that the items after the
    // refused one were dropped too.
    EXPECT_FALSE(program.Exists("sums.chksum"));

    // Replaces the configuration in the same folder, so that the second run reports in German. The
    // message on standard error is UTF-8.
    program.Write("ChecksumConfig.ini", "[Language]\r\nGerman=1\r\nEnglish=0\r\n");
    run = program.Run({"report.txt"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Errors,
              "Der Aufruf wurde ignoriert: das erste Element \"report.txt\" wurde nicht als Datei erkannt. "
              "Geben Sie "
              "eine Datei mit ./ davor an (./report.txt), als absoluten Pfad (/...) oder mit \\ f\u00FCr den "
              "Ordner "
              "des Programms.\n");
}

TEST_F(BatchRun, RefusedSaveIsReportedOnStandardError) {
    const std::string file = program.Write("report.txt", "report");
    const std::string target = program.Path() + "no/such/folder/x.chksum";
    ProgramRun run = program.Run({file, "-mode:CRC-32", "-save:" + target, "-exit:"});
    EXPECT_EQ(run.Status, 2);
    // This text is German although no configuration selects German here, so the test looks for it
    // as it stands, whatever the language of the run.
    EXPECT_NE(run.Errors.find("In " + target + " kann nicht geschrieben werden."), std::string::npos)
        << run.Errors;
    // The hint to use -exit: belongs to runs that needed a window and could not have one. A failed
    // save in a run that does end with -exit: must not bring it up.
    EXPECT_EQ(run.Errors.find("end the command line with -exit:"), std::string::npos)
        << "the run did end with -exit:";
}

// The padding is 33 * 1,048,576 = 34,603,008 characters, above the 32 MiB limit of 33,554,432. The
// language section stands at the very start and so lies within the part that is read; English=0
// without a German key gives German.
TEST_F(BatchRun, AnOversizedConfigurationNeverStopsARun) {
    // Beyond the bound of what is read; the language comes from what was read.
    const std::string config = "[Language]\r\nEnglish=0\r\n[Pad]\r\n" + std::string(33 << 20, ';') + "\r\n";
    program.Write("ChecksumConfig.ini", config);
    const std::string file = program.Write("report.txt", "report");
    ProgramRun run = program.Run({file, "-mode:CRC-32", "-save:\\sums.chksum", "-exit:"});
    // Leaving the language unsaved is reported but does not count as a failure of the run.
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Errors,
              "Die Konfigurationsdatei \n" + program.Path() +
                  "ChecksumConfig.ini\nist gr\u00F6\u00DFer als 32 MiB und bleibt unver\u00E4ndert; die "
                  "Sprache wird nicht gespeichert.\n")
        << "said once, in the language read";
    EXPECT_TRUE(program.Exists("sums.chksum"));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts of 33 MiB on a failure.
    EXPECT_TRUE(program.Read("ChecksumConfig.ini") == config);
}

TEST_F(BatchRun, SilentRunLogsFailures) {
    ProgramRun run = program.Run({program.Path() + "missing.txt", "-silent:", "-exit:"});
    EXPECT_EQ(run.Status, 2);
    // Silence concerns standard error only: the exit status still tells of the failure and the
    // details go to the log.
    EXPECT_EQ(run.Errors, "");
    const std::string log = program.Read("ErrorLog.txt");
    EXPECT_NE(log.find("Torvane Quandrel Errorlog\r\n"), std::string::npos);
    // The log holds the accent as the single byte B4 of Windows-1252 and ends its lines with CR
    // LF.
    EXPECT_NE(log.find("(OTHER) parameter: Can\xB4t find file \r\n" + program.Path() + "missing.txt\r\n"),
              std::string::npos)
        << log;
}

// The file lacks the FileType, Hinweis and Hint lines that a save writes and is still accepted.
// ABCD is shorter than a CRC-32 value, yet the status is 0, because loading alone compares
// nothing.
TEST_F(BatchRun, LoadsAChecksumFileQuietly) {
    program.Write("r.chksum",
                  "[Info]\r\nVersion=1.2\r\nDateityp=Datei-Checksummendatei\r\n[Checksumme]\r\nTyp=CRC-32\r\n"
                  "Value=ABCD\r\n");
    ProgramRun run = program.Run({"-load:\\r.chksum", "-exit:"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Errors, "");
}

// Run removes the display variables from the environment, so a command line without -exit: asks
// for a window that cannot be opened.
TEST_F(BatchRun, WithoutExitTheWindowCannotBeShown) {
    ProgramRun run = program.Run({"-mode:CRC-32"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Errors.find("window"), std::string::npos) << run.Errors;
}

TEST_F(BatchRun, TheListWindowNeedsADisplay) {
    // A well-formed sums line, with 64 hexadecimal digits as for SHA-256, two spaces and a name,
    // so the missing display is what the run reports.
    const std::string list = program.Write("SHA256SUMS", std::string(64, '0') + "  file\n");
    ProgramRun run = program.Run({"--list", list});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Errors,
              "Quandrel: the list window (--list) needs a display; without one, check a list with -c.\n");
    EXPECT_EQ(run.Output, "");
}

TEST_F(BatchRun, OffscreenRunWithExitEndsByItself) {
    // Qt's offscreen platform needs no display, so this run can have a window. It has to close by
    // itself: RunProcess waits without a time limit, and a window left open would hang the test.
    ProgramRun run = program.Run({"-mode:CRC-32", "-exit:"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(run.Status, 0) << run.Errors;
}

TEST_F(BatchRun, DisplayThatCannotStartLeavesTheRunHeadless) {
    // Platforms that cannot start here: an X11 or Wayland platform without its server, an unknown
    // name, a list of such. The run is headless, never an abort.
    const std::map<std::string, std::string> environments[] = {
        {{"QT_QPA_PLATFORM", "xcb"}},
        {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}},
        {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-97"}, {"XDG_RUNTIME_DIR", "/tmp"}},
        {{"QT_QPA_PLATFORM", "no-such-platform"}},
        {{"QT_QPA_PLATFORM", "xcb:foo=1;wayland"}},
        {{"DISPLAY", ":97"}},
        {{"WAYLAND_DISPLAY", "/tmp/no-such-socket"}},
    };
    // Each environment is tried twice. With -exit: the run must succeed and say nothing about the
    // display; without it, the run must end with 2 and the hint.
    for (const auto& environment : environments) {
        // Only the first entry labels a failure, and a map is ordered by key: the case with xcb
        // and a DISPLAY is labelled DISPLAY=:97, just like the case with DISPLAY alone.
        const std::string shown = environment.begin()->first + "=" + environment.begin()->second;
        ProgramRun batch = program.Run({"-mode:CRC-32", "-exit:"}, environment);
        EXPECT_EQ(batch.Status, 0) << shown << "\n" << batch.Errors;
        EXPECT_EQ(batch.Errors, "") << shown;
        ProgramRun window = program.Run({"-mode:CRC-32"}, environment);
        EXPECT_EQ(window.Status, 2) << shown;
        EXPECT_NE(window.Errors.find("end the command line with -exit:"), std::string::npos)
            << shown << window.Errors;
    }
}

TEST_F(BatchRun, WindowThatCannotBeLoadedLeavesTheRunHeadless) {
    // Removes the copy in the temporary folder, not the built module. The offscreen platform rules
    // out the missing display as the cause, so the failure must come from loading the module.
    std::filesystem::remove(program.Path() + "quandrel-window.so");
    ProgramRun run = program.Run({"-mode:CRC-32"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Errors.find("the window cannot be loaded"), std::string::npos) << run.Errors;
    EXPECT_NE(run.Errors.find("end the command line with -exit:"), std::string::npos) << run.Errors;
}

TEST_F(BatchRun, HelpAndVersion) {
    ProgramRun help = program.Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Output.find("-checksum:"), std::string::npos);
    EXPECT_NE(help.Output.find("Exit status"), std::string::npos);
    EXPECT_NE(help.Output.find("-load: and -mode: share one pass"), std::string::npos) << help.Output;
    ProgramRun version = program.Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Output, std::string("Quandrel ") + QUANDREL_VERSION + "\n");
}

// Each write to /dev/full fails for lack of space. Buffered output may notice this only when it is
// flushed, so the program has to check the flush before it chooses its exit status. A shell runs
// the command because RunProcess ties standard output to its pipe.
TEST_F(BatchRun, AFailedWriteOfHelpOrVersionIsAFailure) {
    for (const char* option : {"--help", "--version"}) {
        const std::string command = program.Path() + "quandrel " + option + " >/dev/full 2>/dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << option;
        EXPECT_NE(WEXITSTATUS(status), 0) << option;
    }
}

TEST_F(BatchRun, ShortNameAndATypeFromALibrary) {
    const std::string file = program.Write("report.txt", "report");
    ProgramRun run = program.Run({file, "-mode:sha256", "-save:\\sums.chksum", "-exit:"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    // The short name only selects the type; the saved file carries the display name SHA-256.
    EXPECT_NE(
        program.Read("sums.chksum").find("Typ=SHA-256\r\nValue=" + Digest("SHA-256", "report", FormatHex)),
        std::string::npos);
}

TEST_F(BatchRun, ALibraryThatCannotComputeATypeIsAnErrorNotADigest) {
    // A library configuration that loads only the provider without algorithms.
    const std::string config =
        program.Write("openssl.cnf",
                      "openssl_conf = init\n[init]\nproviders = providers\n[providers]\nnull = null\n"
                      "[null]\nactivate = 1\n");
    const std::string file = program.Write("report.txt", "report");
    ProgramRun run =
        program.Run({file, "-mode:SHA-256", "-save:\\sums.chksum", "-exit:"}, {{"OPENSSL_CONF", config}});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Errors.find("SHA-256 cannot be computed"), std::string::npos) << run.Errors;
    // A failed computation must leave no checksum file behind, since an empty or partial value in
    // it could be taken for a digest.
    EXPECT_FALSE(program.Exists("sums.chksum"));
    // Types that need no such library still work.
    run = program.Run({file, "-mode:XXH64", "-exit:"}, {{"OPENSSL_CONF", config}});
    EXPECT_EQ(run.Status, 0) << run.Errors;
}

}  // namespace
