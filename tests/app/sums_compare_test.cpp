// The GNU-style command line beside the coreutils checksum programs and the other list writers:
// each case runs both in the same folder and compares standard output byte for byte and the exit
// status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using Result = ProgramRun;

// Runs a program in a folder with standard input from a file (or /dev/null).
Result RunIn(const std::string& folder, std::vector<std::string> argv,
             const std::string& input = "/dev/null") {
    return RunProcess(std::move(argv), folder, input);
}

// GoogleTest builds a new fixture for each test, so every test starts in an empty folder of its
// own and can reuse names such as a.txt or SHA256SUMS without meeting another test's files.
class SumsCompare : public testing::Test {
protected:
    SumsCompare() {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable array and not
        // a pointer to a literal. The result points into that local array, and m_folder copies it
        // before the array goes out of scope.
        char pattern[] = "/tmp/quandrel-sums-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    ~SumsCompare() override { std::filesystem::remove_all(m_folder); }

    void Write(const std::string& name, const std::string& content) const {
        // The temporary stream closes at the end of the statement, so the content is in the file
        // before the next program starts. An existing file is replaced; a folder within the name
        // must exist already, as the stream creates none.
        std::ofstream(m_folder + "/" + name, std::ios::binary) << content;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(m_folder + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The usual fixture: files with plain and awkward names.
    void WriteFiles() const {
        // Two of these have no newline at their end and one has no bytes at all. The backslash and
        // the newline in a name are what the coreutils programs escape in their lines, so that a
        // name with a newline still takes one line of a list.
        Write("a.txt", "alpha\n");
        Write("b c.txt", "beta");
        Write("back\\slash", "gamma");
        Write("new\nline", "delta");
        Write("cr\rname", "epsilon");
        Write("empty", "");
    }
    Result Run(std::vector<std::string> argv, const std::string& input = "/dev/null") const {
        // The child runs inside the test folder, so bare names in argv find the fixture's files
        // and appear in the output without the random folder name.
        return RunIn(m_folder, std::move(argv), input);
    }
    Result Quandrel(std::vector<std::string> arguments, const std::string& input = "/dev/null") const {
        arguments.insert(arguments.begin(), QUANDREL_PROGRAM);
        return Run(std::move(arguments), input);
    }
    // Runs the peer and Quandrel with the same arguments; both must print the same and exit alike.
    void ExpectSame(const std::string& peer, std::vector<std::string> arguments,
                    const std::string& quandrelType, const std::string& input = "/dev/null") const {
        // The peer's argv is built before "-a" and the type are put into arguments below; the peer
        // must not receive those two.
        std::vector<std::string> peerArgv{peer};
        peerArgv.insert(peerArgv.end(), arguments.begin(), arguments.end());
        // An input is named relative to the test folder and gets its full path here; "/dev/null"
        // is the one value passed on as it is.
        const Result expected = Run(peerArgv, input == "/dev/null" ? input : m_folder + "/" + input);
        arguments.insert(arguments.begin(), {"-a", quandrelType});
        const Result actual = Quandrel(arguments, input == "/dev/null" ? input : m_folder + "/" + input);
        // Standard error is only shown when a comparison fails, never compared, so the wording of
        // messages may differ between the programs.
        EXPECT_EQ(actual.Output, expected.Output) << peer << " stderr: " << actual.Errors;
        EXPECT_EQ(actual.Status, expected.Status)
            << actual.Errors << "\n--- " << peer << ": " << expected.Errors;
    }

    std::string m_folder;
};

// These must stay the names WriteFiles creates: the tests pass them as arguments and build their
// lists from them.
const char* const kNames[] = {"a.txt", "b c.txt", "back\\slash", "new\nline", "cr\rname", "empty"};

TEST_F(SumsCompare, PrintsChecksumsAsTheCoreutilsPrograms) {
    WriteFiles();
    // With this folder in place, the argument "folder" tests reading a directory, a different
    // failure from the name "missing", which nothing creates.
    mkdir((m_folder + "/folder").c_str(), 0700);
    struct Case {
        const char* peer;
        const char* type;
        std::vector<std::string> options;
    } cases[] = {
        {"md5sum", "md5", {}},
        {"md5sum", "md5", {"--tag"}},
        {"md5sum", "Message Digest 5", {"-b"}},
        {"md5sum", "md5", {"-z"}},
        {"sha1sum", "sha1", {}},
        {"sha1sum", "sha1", {"--tag"}},
        {"sha256sum", "sha256", {}},
        {"sha256sum", "SHA-256", {"--tag", "-b"}},
        {"sha512sum", "sha512", {"--tag"}},
        {"b2sum", "blake2b", {"--tag"}},
        {"b2sum", "b2", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), std::begin(kNames), std::end(kNames));
        // Only this comparison carries the case's options; the three after it run with the bare
        // type.
        ExpectSame(c.peer, arguments, c.type);
        // A missing file and a folder fail alone; the others still print.
        ExpectSame(c.peer, {"a.txt", "missing", "folder", "empty"}, c.type);
        // Standard input, named or by default.
        ExpectSame(c.peer, {"-"}, c.type, "a.txt");
        // With no name at all both programs must fall back to standard input, here a file whose
        // last line has no newline.
        ExpectSame(c.peer, {}, c.type, "b c.txt");
    }
}

TEST_F(SumsCompare, ChecksListsAsTheCoreutilsPrograms) {
    WriteFiles();
    mkdir((m_folder + "/folder").c_str(), 0700);
    std::string list;
    for (const char* name : kNames) {
        std::vector<std::string> argv{"sha256sum", name};
        // The peer writes the lists, so a mistake in Quandrel's own printing cannot hide one in
        // its checking.
        list += Run(argv).Output;
    }
    std::string tagged;
    for (const char* name : kNames) {
        tagged += Run({"sha256sum", "--tag", name}).Output;
    }
    // The + 1 keeps the newline. For a.txt the line is 64 digits, two spaces and five letters, so
    // the newline is at 71 and 72 characters are taken.
    const std::string firstLine = list.substr(0, list.find('\n') + 1);
    std::string crlf;
    for (size_t start = 0; start < list.size();) {
        // The list ends with a newline, so find succeeds on each pass. The first line ends at 71,
        // the next starts at 72, and the loop stops when start reaches the list's size.
        const size_t end = list.find('\n', start);
        crlf += list.substr(start, end - start) + "\r\n";
        start = end + 1;
    }
    // Sixty-four digits make this a well-formed line with a wrong digest, so it counts as FAILED
    // and not as malformed. In the lists that add it, a.txt is named twice, first with its right
    // digest.
    const std::string badA = std::string(64, '0') + "  a.txt\n";
    const std::string emptyHex = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    const std::string folderLine = emptyHex + "  folder\n";
    const std::string missingLine = emptyHex + "  missing\n";
    // Four lines that give no checksum: plain text, an empty line, a "#" comment and a digest of 4
    // digits where SHA-256 has 64.
    const std::string malformed = "not a checksum line\n\n# comment\n0123  short\n";
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> options;
    } cases[] = {
        {"all OK", list, {}},
        {"all OK, quiet", list, {"--quiet"}},
        {"one FAILED", list + badA, {}},
        {"one FAILED, quiet", list + badA, {"--quiet"}},
        {"one FAILED, status", list + badA, {"--status"}},
        {"missing", list + missingLine, {}},
        {"missing ignored", list + missingLine, {"--ignore-missing"}},
        {"nothing verified", missingLine, {"--ignore-missing"}},
        {"a folder cannot be read", folderLine + firstLine, {}},
        {"malformed", list + malformed, {}},
        {"malformed, warn", list + malformed, {"-w"}},
        {"malformed, strict", list + malformed, {"--strict"}},
        {"only malformed", malformed, {}},
        {"CR LF", crlf, {}},
        {"BSD tags", tagged, {}},
        {"reversed BSD form", emptyHex + " a.txt\n" + firstLine, {}},
        {"empty list", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("SHA256SUMS", c.list);
        std::vector<std::string> arguments{"-c"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("SHA256SUMS");
        // The options apply to the list given by name; the run from standard input below uses "-c"
        // alone for every case.
        ExpectSame("sha256sum", arguments, "sha256");
        // The same list from standard input.
        ExpectSame("sha256sum", {"-c"}, "sha256", "SHA256SUMS");
    }
    ExpectSame("sha256sum", {"-c", "no-such-list"}, "sha256");
    // And an MD5 list, BSD tags and all.
    Write("MD5SUMS",
          Run({"md5sum", "--tag", "a.txt", "b c.txt"}).Output + Run({"md5sum", "new\nline"}).Output);
    ExpectSame("md5sum", {"-c", "MD5SUMS"}, "md5");
}

TEST_F(SumsCompare, NamesAreRelativeToTheListsFolder) {
    mkdir((m_folder + "/sub").c_str(), 0700);
    Write("sub/a.txt", "alpha\n");
    // md5sum runs inside sub, so the list holds the bare name a.txt. The test folder itself has no
    // a.txt, so the check below succeeds only if the name is looked up beside the list.
    Write("sub/list.md5", RunIn(m_folder + "/sub", {"md5sum", "a.txt"}).Output);
    const Result result = Quandrel({"-c", "sub/list.md5"});
    EXPECT_EQ(result.Output, "a.txt: OK\n");
    EXPECT_EQ(result.Status, 0);
}

TEST_F(SumsCompare, ReadsTheListsOfOtherTools) {
    WriteFiles();
    // cksfv writes ";" comments and "NAME CRC32" lines, the CRC most significant byte first.
    Write("files.sfv", Run({"cksfv", "a.txt", "b c.txt", "back\\slash", "empty"}).Output);
    const Result sfv = Quandrel({"-c", "files.sfv"});
    // The name with a backslash is expected as it is, without the escaping the coreutils programs
    // would add.
    EXPECT_EQ(sfv.Output, "a.txt: OK\nb c.txt: OK\nback\\slash: OK\nempty: OK\n") << sfv.Errors;
    EXPECT_EQ(sfv.Status, 0);

    // And Quandrel's CRC-32 lines are what cksfv computes.
    const Result crc = Quandrel({"-a", "crc32", "--tag", "a.txt"});
    const std::string cksfvLine = Run({"cksfv", "-b", "a.txt"}).Output;
    // The last space stands before the CRC of the final line, so any ";" comment lines ahead of it
    // do not matter; taking 8 digits leaves the newline out.
    std::string cksfvHex = cksfvLine.substr(cksfvLine.rfind(' ') + 1, 8);
    for (char& ch : cksfvHex) {
        // cksfv prints upper-case digits and Quandrel lower-case ones. tolower is defined only for
        // unsigned char values and EOF, hence the inner cast.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(crc.Output, "CRC32 (a.txt) = " + cksfvHex + "\n");
}

TEST_F(SumsCompare, PrintsAndChecksAsB3sumAndXxhsum) {
    // The plain names only: xxhsum writes awkward names unescaped.
    Write("a.txt", "alpha\n");
    Write("b c.txt", "beta");
    Write("empty", "");
    const std::vector<std::string> names{"a.txt", "b c.txt", "empty"};
    struct Case {
        std::vector<std::string> peer;
        std::vector<std::string> ours;
        const char* list;  // the peer's output saved under this name is checked
    } cases[] = {
        {{"b3sum"}, {"-a", "b3"}, "B3SUMS"},
        {{"xxhsum", "-H1"}, {"-a", "xxh64"}, "files.xxh64"},
        {{"xxhsum", "-H2"}, {"-a", "xxh128"}, "files.xxh128"},
        {{"xxhsum", "-H3"}, {"-a", "xxh3", "--tag"}, "files.xxh3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peer[0] + " " + c.ours[1]);
        std::vector<std::string> ours = c.ours;
        ours.insert(ours.end(), names.begin(), names.end());
        const Result mine = Quandrel(ours);
        // Only a refusal of the type itself skips the case; any other failure goes on to the
        // comparisons below and is reported there.
        if (mine.Status != 0 && mine.Errors.find("unknown checksum type") != std::string::npos) {
            continue;  // the type is not among this build's types
        }
        std::vector<std::string> peer = c.peer;
        peer.insert(peer.end(), names.begin(), names.end());
        const Result expected = Run(peer);
        EXPECT_EQ(mine.Output, expected.Output);
        EXPECT_EQ(mine.Status, 0) << mine.Errors;
        // The peer's own list checks, by its name and without any hint.
        for (const std::string& list : {std::string(c.list), std::string("plain-list")}) {
            Write(list, expected.Output);
            const Result check = Quandrel({"-c", list});
            EXPECT_EQ(check.Output, "a.txt: OK\nb c.txt: OK\nempty: OK\n") << list << check.Errors;
            EXPECT_EQ(check.Status, 0) << list;
        }
    }
}

TEST_F(SumsCompare, FindsTheTypeOfEachLineWithoutAHint) {
    WriteFiles();
    // A list whose name says nothing, mixing types: each line is checked against the types with
    // checksums of its length, in list order.
    std::string list = Run({"md5sum", "a.txt"}).Output + Run({"sha1sum", "b c.txt"}).Output;
    const Result sfv = Run({"cksfv", "-b", "empty"});
    list += sfv.Output.substr(sfv.Output.find("empty"));
    // A digest of MD5's length that matches no type for a.txt: the line must end as FAILED,
    // although a.txt passed earlier in the same list.
    list += "00000000000000000000000000000000  a.txt\n";
    // A SHA-256 of a file of several chunks: found among the types of its length, the slow ones
    // before it in the list not waited for.
    std::string big(3 * 1024 * 1024 + 1, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        // Gives the same varied bytes on every run: the product is shifted right by 13 and the
        // cast keeps the low 8 bits. For i = 1, 2654435761 >> 13 is 324027, whose low byte is 187.
        big[i] = static_cast<char>(i * 2654435761u >> 13);
    }
    Write("big.bin", big);
    list += Run({"sha256sum", "big.bin"}).Output;
    Write("checks.txt", list);
    const Result result = Quandrel({"-c", "checks.txt"});
    EXPECT_EQ(result.Output, "a.txt: OK\nb c.txt: OK\nempty: OK\na.txt: FAILED\nbig.bin: OK\n")
        << result.Errors;
    // One FAILED line is enough for status 1, even with four lines OK.
    EXPECT_EQ(result.Status, 1);
}

TEST_F(SumsCompare, ListedFifosAndDevicesFailWithoutBlocking) {
    Write("a.txt", "alpha\n");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here; /dev/zero
    // would deliver bytes without end. A program that simply read either would hang the test.
    ASSERT_EQ(mkfifo((m_folder + "/fifo").c_str(), 0600), 0);
    Write("list.md5",
          "d41d8cd98f00b204e9800998ecf8427e  fifo\n"
          "d41d8cd98f00b204e9800998ecf8427e  /dev/zero\n" +
              Run({"md5sum", "a.txt"}).Output);
    const Result result = Quandrel({"-c", "list.md5"});
    EXPECT_EQ(result.Output, "fifo: FAILED open or read\n/dev/zero: FAILED open or read\na.txt: OK\n");
    EXPECT_EQ(result.Status, 1);
    // The reason goes to standard error while the result line stays on standard output. The text
    // is searched for, not compared whole, since the device fails in the same run.
    EXPECT_NE(result.Errors.find("quandrel: fifo: Not a regular file\n"), std::string::npos) << result.Errors;
}

TEST_F(SumsCompare, WalksFoldersInSortedOrder) {
    mkdir((m_folder + "/tree").c_str(), 0700);
    mkdir((m_folder + "/tree/b").c_str(), 0700);
    Write("tree/c", "3");
    Write("tree/a", "1");
    Write("tree/b/x", "2");
    // The target is relative to the link's own folder and so means tree/b. Following it would add
    // a line for tree/link/x.
    symlink("b", (m_folder + "/tree/link").c_str());  // a link to a folder is not followed
    const Result result = Quandrel({"-a", "md5", "-r", "tree"});
    // md5sum prints in the order of its arguments, so this call spells out the order expected:
    // folder b sorts between the files a and c. The files were created in another order.
    EXPECT_EQ(result.Output, Run({"md5sum", "tree/a", "tree/b/x", "tree/c"}).Output);
    EXPECT_EQ(result.Status, 0) << result.Errors;
}

TEST_F(SumsCompare, TheKeywordCommandLineLoadsListsToo) {
    WriteFiles();
    Write("SHA1SUMS", Run({"sha1sum", "a.txt"}).Output);
    const Result loaded = Quandrel({m_folder + "/a.txt", "-load:" + m_folder + "/SHA1SUMS", "-exit:"});
    EXPECT_EQ(loaded.Status, 0) << loaded.Errors;
    // The file exists, but the list has a line for a.txt only, so this run must end with status 2
    // and not with a mismatch or a read error.
    const Result missing = Quandrel({m_folder + "/empty", "-load:" + m_folder + "/SHA1SUMS", "-exit:"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Errors.find("holds no line for the file \n" + m_folder + "/empty."), std::string::npos)
        << missing.Errors;
}

}  // namespace
