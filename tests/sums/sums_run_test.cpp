// The GNU-style runs in the process, through a seam for opening files: read failures, order of
// the results whatever the threads do, and lists that are not lists.
#include "sums/sums_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "hash/hash_types.h"
#include "sums/list_types.h"
#include "sums_capture.h"

using namespace quandrel;
using namespace quandrel::sums;

namespace {

// Files in memory; a file may fail after its first bytes, or take its time, or grow once it has
// been read to its end, or tell a size other than its own when it is opened (-1: its own).
struct FakeFile {
    // The tests fill these fields by position, as in {"short", false, 0, "", 100}, so a new field
    // belongs at the end, with a default.
    std::string Content;
    bool FailMidway = false;
    int DelayMs = 0;
    std::string Growth = {};
    // Goes only into OpenedInput::Size; the stream's own Size() still counts Content. A test may
    // claim a size of 0, so the mark for "not set" has to be negative.
    int64_t SizeAtOpen = -1;
};

// Refers to the entry in the test's map instead of copying it, so a change made by reading (Growth
// moved into Content) is still there when the same name is opened again. A std::map doesn't move
// its entries, which keeps the reference valid while the entry exists.
class FakeStream : public TStream {
public:
    explicit FakeStream(FakeFile& file) : m_file(file) {}
    int64_t Size() override { return static_cast<int64_t>(m_file.Content.size()); }
    void SeekToStart() override { m_position = 0; }
    // Asked for 4096 bytes or more at a time, a file of 5000 bytes with 8 bytes of Growth gives
    // 4096, 904, 8 and then 0, the end. With FailMidway, 10000 bytes give 4096 and then the
    // exception.
    int64_t Read(uint8_t* buffer, int64_t count) override {
        if (m_file.DelayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_file.DelayMs));
        }
        // Delivers at most a piece at a time; a failing file fails after its first piece.
        if (m_file.FailMidway && m_position > 0) {
            throw ReadFailure(EIO);
        }
        // The subtraction is unsigned and would wrap if m_position passed the size; it can't,
        // because Content only gets longer and m_position moves by no more than what was left.
        const size_t n =
            std::min<size_t>({static_cast<size_t>(count), 4096, m_file.Content.size() - m_position});
        std::copy_n(m_file.Content.data() + m_position, n, buffer);
        m_position += n;
        // Runs after the copy, so the bytes that end the old content come back without the new
        // ones: only a reader that asks again sees the growth. Clearing Growth makes it happen
        // once.
        if (m_position == m_file.Content.size()) {
            m_file.Content += m_file.Growth;
            m_file.Growth.clear();
        }
        return static_cast<int64_t>(n);
    }

private:
    FakeFile& m_file;
    size_t m_position = 0;
};

class SumsRunTest : public testing::Test {
protected:
    // The type list outlives a single suite, so the types are registered only if nothing in this
    // process has done it yet.
    static void SetUpTestSuite() {
        if (HashTypeList().empty()) {
            RegisterHashTypes();
        }
    }

    using Output = SumsOutput;

    // Runs the command line against the map instead of the disk. The opener captures this, which
    // is sound because RunCaptured returns only after the run, while the fixture still exists.
    Output Run(std::vector<std::string> arguments, int threads = 2) {
        SumsIo io;
        io.Threads = threads;
        io.Open = [this](const std::string& path, bool) {
            OpenedInput opened;
            // find, not operator[]: the latter would add an empty file for an unknown name, and
            // the run would never see ENOENT.
            auto found = files.find(path);
            if (found == files.end()) {
                opened.Error = ENOENT;
                return opened;
            }
            opened.Stream = std::make_unique<FakeStream>(found->second);
            opened.Size = found->second.SizeAtOpen >= 0 ? found->second.SizeAtOpen
                                                        : static_cast<int64_t>(found->second.Content.size());
            return opened;
        };
        return RunCaptured(arguments, io);
    }

    // Takes the expected value from the same hash code that the run uses, so these tests check
    // reading, order and messages; SeveralTypesGiveOneLinePerFileAndType compares with literal
    // digests.
    static std::string Md5Hex(const std::string& text) {
        THashClass md5 = FindHashType("Message Digest 5");
        return ListHex(md5, md5->HashText(text, 1));
    }

    std::map<std::string, FakeFile> files;
};

// The 10000 bytes of "bad" need more than one read, and the second one throws. Its digest in the
// list merely has to be well formed. When checking, the failure gives a line in both streams; when
// creating, the file has no line in Out. Either way the status is 1.
TEST_F(SumsRunTest, AFileThatFailsMidwayIsReportedAndTheOthersGoOn) {
    files["good"] = {"good"};
    files["bad"] = {std::string(10000, 'x'), true};
    files["list.md5"] = {Md5Hex("good") + "  good\n" + Md5Hex("x") + "  bad\n"};
    const Output check = Run({"-c", "list.md5"});
    EXPECT_EQ(check.Out, "good: OK\nbad: FAILED open or read\n");
    EXPECT_EQ(check.Err,
              "quandrel: bad: Input/output error\nquandrel: WARNING: 1 listed file could not be read\n");
    EXPECT_EQ(check.Status, 1);

    const Output create = Run({"-a", "md5", "bad", "good"});
    EXPECT_EQ(create.Out, Md5Hex("good") + "  good\n");
    EXPECT_EQ(create.Err, "quandrel: bad: Input/output error\n");
    EXPECT_EQ(create.Status, 1);
}

TEST_F(SumsRunTest, FilesAreReadToTheirEndWhateverTheirSizeSaidAtOpen) {
    // Grows once it has been read to the size it had; tells 0 as files in /proc do; tells more
    // than it holds (it shrank).
    const std::string grown = std::string(5000, 'g') + "and more";
    files["grows"] = {std::string(5000, 'g'), false, 0, "and more"};
    files["version"] = {"Linux version 6.1", false, 0, "", 0};
    files["shrank"] = {"short", false, 0, "", 100};
    // An exact multiple of the 4096-byte piece: the last piece is a full one, so its length gives
    // no hint that the end is reached.
    files["same"] = {std::string(3 * 4096, 's')};
    const Output create = Run({"-a", "md5", "grows", "version", "shrank", "same"});
    EXPECT_EQ(create.Out, Md5Hex(grown) + "  grows\n" + Md5Hex("Linux version 6.1") + "  version\n" +
                              Md5Hex("short") + "  shrank\n" + Md5Hex(std::string(3 * 4096, 's')) +
                              "  same\n");
    EXPECT_EQ(create.Status, 0);

    // Checking reads them the same way, with one type and with the types a list without a type
    // leaves open.
    files["grows"] = {std::string(5000, 'g'), false, 0, "and more"};
    files["list.md5"] = {Md5Hex(grown) + "  grows\n" + Md5Hex("Linux version 6.1") + "  version\n"};
    EXPECT_EQ(Run({"-c", "list.md5"}).Out, "grows: OK\nversion: OK\n");
    files["grows"] = {std::string(5000, 'g'), false, 0, "and more"};
    files["list"] = {Md5Hex(grown) + "  grows\n"};
    EXPECT_EQ(Run({"-c", "list"}).Out, "grows: OK\n");
}

// DelayMs applies to each read, so with several threads f5 and later can finish before f0 to f4.
// The output must still equal the one built in the order of the arguments, which one thread gives
// as well.
TEST_F(SumsRunTest, ResultsComeOutInTheGivenOrder) {
    // Early files take longer than later ones; many more files than the window holds.
    std::vector<std::string> arguments{"-a", "md5"};
    std::string expected;
    std::string list;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "f" + std::to_string(i);
        files[name] = {name, false, i < 5 ? 30 : 0};
        arguments.push_back(name);
        expected += Md5Hex(name) + "  " + name + "\n";
        list += Md5Hex(name) + "  " + name + "\n";
    }
    for (int threads : {1, 2, 4}) {
        const Output output = Run(arguments, threads);
        EXPECT_EQ(output.Out, expected) << threads;
    }
    files["all.md5"] = {list + "0000  short\n"};
    const Output check = Run({"-c", "-w", "all.md5"}, 4);
    std::string verified;
    for (int i = 0; i < 200; ++i) {
        verified += "f" + std::to_string(i) + ": OK\n";
    }
    EXPECT_EQ(check.Out, verified);
    EXPECT_EQ(check.Err,
              "quandrel: all.md5: 201: improperly formatted MD5 checksum line\n"
              "quandrel: WARNING: 1 line is improperly formatted\n");
}

TEST_F(SumsRunTest, HostileListsAreReadInBoundedMemoryWithAMessagePerLine) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        // 131 is odd, so i * 131 % 256 takes each byte value once in 256 steps, newline and zero
        // included; 4096 bytes make 16 such rounds.
        binary += static_cast<char>(i * 131 % 256);
    }
    files["binary.md5"] = {binary};
    // The first line is 3 MiB of valid hex digits, wrong only by its length; the second shows that
    // reading picks up again at the next line.
    files["long.md5"] = {std::string(3 << 20, 'a') + "  x\n" + Md5Hex("ok") + "  ok\n"};
    files["ok"] = {"ok"};
    std::string many;
    // Ten bytes a line make 3,000,000 bytes of comments ahead of the one line that counts.
    for (int i = 0; i < 300000; ++i) {
        many += "# comment\n";
    }
    files["many.md5"] = {many + Md5Hex("ok") + "  ok\n"};

    const Output binaryRun = Run({"-c", "binary.md5"});
    EXPECT_EQ(binaryRun.Out, "");
    EXPECT_EQ(binaryRun.Err,
              "quandrel: binary.md5: no properly formatted MD5 checksum lines found\n"
              "quandrel: binary.md5: line 1: expected 'HEX  NAME' or 'MD5 (NAME) = HEX', the "
              "checksum in 32 hex digits or Base64, or the checksum alone\n");
    EXPECT_EQ(binaryRun.Status, 1);

    const Output longRun = Run({"-c", "-w", "long.md5"});
    EXPECT_EQ(longRun.Out, "ok: OK\n");
    EXPECT_EQ(longRun.Err,
              "quandrel: long.md5: 1: improperly formatted MD5 checksum line\n"
              "quandrel: WARNING: 1 line is improperly formatted\n");

    const Output manyRun = Run({"-c", "many.md5"});
    EXPECT_EQ(manyRun.Out, "ok: OK\n");
    EXPECT_EQ(manyRun.Status, 0);
}

// Err is compared as a whole. No file named x exists here, yet no message about opening it
// appears: the arguments are refused first.
TEST_F(SumsRunTest, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"-a", "nope", "x"}, "unknown checksum type 'nope'"},
        {{"-r", "x"}, "no checksum type given; name one with -a, for example -a sha256"},
        {{"-c", "--tag", "x"}, "the --tag option is meaningless when verifying checksums"},
        {{"-a", "md5", "--quiet", "x"}, "the --quiet option is meaningful only when verifying checksums"},
        {{"-c", "-a", "md5,sha1", "x"}, "only one checksum type may be given when verifying checksums"},
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"-cq"}, "invalid option -- 'q'"},
        {{"-a", "md5", "--tag", "-t", "x"}, "--tag does not support --text mode"},
        {{"-a"}, "option requires an argument -- 'a'"},
    };
    for (const Case& c : cases) {
        const Output output = Run(c.arguments);
        EXPECT_EQ(output.Status, 1);
        EXPECT_EQ(output.Err,
                  std::string("quandrel: ") + c.message + "\nTry 'quandrel --help' for more information.\n");
    }
}

// The lines follow the order of the types in the argument, and the digests are literals,
// independent of Md5Hex.
TEST_F(SumsRunTest, SeveralTypesGiveOneLinePerFileAndType) {
    files["a"] = {"abc"};
    const Output output = Run({"--algorithm=md5,sha1", "--tag", "a"});
    EXPECT_EQ(output.Out,
              "MD5 (a) = 900150983cd24fb0d6963f7d28e17f72\n"
              "SHA1 (a) = a9993e364706816aba3e25717850c26c9cd0d89d\n");
}

}  // namespace
