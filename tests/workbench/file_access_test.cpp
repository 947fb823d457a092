/*
 * Checks the system's file access on real files: how a replace, an update and an append treat
 * links, modes, refusals and rival processes, and what a write leaves when it is cut short. The
 * system calls come as a table of functions, so a test takes the real ones and swaps in a full
 * disk, a denied permission or a kill. Two ways of writing recur: a new file renamed over the old
 * one, and a rewrite in place backed by a recovery copy, which a later reader or writer finishes
 * after a kill.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "workbench/ini_store.h"
#include "workbench/system_file_access.h"

using namespace quandrel;
namespace fs = std::filesystem;

namespace {

// Gives a test one folder for its files and another for recovery copies, so that a listing of the
// first shows just what a write left beside the file.
class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array, not a pointer to a literal, because mkdtemp writes the chosen name into it.
        char pattern[] = "/tmp/quandrel-files-XXXXXX";
        m_folder = mkdtemp(pattern);
        char recovery[] = "/tmp/quandrel-recovery-XXXXXX";
        m_recovery = mkdtemp(recovery);
    }
    void TearDown() override {
        fs::remove_all(m_folder);
        fs::remove_all(m_recovery);
    }

    // The real calls, with the recovery copies kept in a folder of the test's own.
    SystemCalls Calls() const {
        SystemCalls calls = RealSystemCalls();
        calls.RecoveryFolder = m_recovery + "/";
        return calls;
    }
    // A whole copy left here would be applied to its file by a later read, so a finished or
    // refused write has to leave the folder empty.
    bool RecoveryEmpty() const { return fs::is_empty(m_recovery); }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    static void Write(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Includes names that begin with a full stop, as temporary files do, since directory_iterator
    // leaves out just the entries for the folder itself and its parent.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::string m_folder;
    std::string m_recovery;
};

// lstat does not follow a link, so for a link the result describes the link itself.
struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The calls, except that the writer gives up with a full disk after `budget` bytes; the recovery
// copies (in the folder given) still find room.
SystemCalls FullDiskAfter(SystemCalls calls, size_t budget) {
    // Shared, so that copies of the call table draw on one budget.
    auto left = std::make_shared<size_t>(budget);
    const std::string recovery = calls.RecoveryFolder;
    calls.WriteAt = [left, recovery](int fd, const void* data, size_t size, off_t offset) -> ssize_t {
        // The link in /proc/self/fd names the file behind the descriptor, which is how a write to
        // a recovery copy is told apart and let through without using up the budget. readlink adds
        // no terminator, so just the prefix is compared.
        std::string name(4096, '\0');
        const ssize_t length =
            ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name.data(), name.size());
        if (length > 0 && name.compare(0, recovery.size(), recovery) == 0) {
            return ::pwrite(fd, data, size, offset);
        }
        if (*left == 0) {
            errno = ENOSPC;
            return -1;
        }
        // With a budget of 3 and 9 bytes to write, this call writes 3 and returns 3; the next one
        // gets ENOSPC.
        size_t n = std::min(size, *left);
        *left -= n;
        return ::pwrite(fd, data, n, offset);  // a short write first, then the refusal
    };
    return calls;
}

// The calls, except that the user may not write the named paths.
SystemCalls Refusing(SystemCalls calls, std::set<std::string> paths) {
    // The answer comes from the set of names, not from file modes, so the refusal works even for
    // root, whom modes do not stop.
    calls.MayWrite = [paths](const std::string& path) { return paths.count(path) == 0; };
    return calls;
}

TEST_F(FileAccessTest, ExistsMeansARegularFileAfterLinks) {
    Write(Path("file"), "x");
    fs::create_directory(Path("folder"));
    fs::create_symlink(Path("file"), Path("link"));
    fs::create_symlink(Path("missing"), Path("dangling"));
    // A pipe has a name like a file, but opening it for reading could block until a writer comes.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    FileAccess& files = SystemFileAccess();
    EXPECT_TRUE(files.Exists(Path("file")));
    EXPECT_TRUE(files.Exists(Path("link")));
    for (const char* name : {"folder", "dangling", "fifo", "missing"}) {
        EXPECT_FALSE(files.Exists(Path(name))) << name;
    }
    EXPECT_FALSE(files.Exists(""));
}

TEST_F(FileAccessTest, OpensForReading) {
    Write(Path("file"), "abc");
    std::unique_ptr<TStream> stream = SystemFileAccess().OpenForReading(Path("file"));
    uint8_t buffer[8] = {};
    // The buffer holds 8 bytes and the file 3, so the count returned is what the file had.
    EXPECT_EQ(stream->Read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
    EXPECT_THROW(SystemFileAccess().OpenForReading(Path("missing")), EFileError);
}

TEST_F(FileAccessTest, CreatesANewFileWithTheUsualMode) {
    // The mode of a new file depends on the umask of the process: 0666 without 022 gives 0644. The
    // mask is fixed for this call so that the result does not depend on who runs the test.
    mode_t mask = ::umask(022);
    ASSERT_TRUE(SystemFileAccess().Replace(Path("new.chksum"), "[Info]\r\n"));
    ::umask(mask);
    EXPECT_EQ(Read(Path("new.chksum")), "[Info]\r\n");
    EXPECT_EQ(Stat(Path("new.chksum")).st_mode & 07777, 0644u);
    EXPECT_EQ(Names(), std::set<std::string>{"new.chksum"});
}

TEST_F(FileAccessTest, ReplacesThroughANewFileKeepingModeOwnerAndGroup) {
    Write(Path("target"), "old content that is longer");
    // 0640 is not what a new file gets under the usual umask of 022, so a replacement that forgot
    // to copy the mode would show.
    ASSERT_EQ(::chmod(Path("target").c_str(), 0640), 0);
    // Giving a file to another owner takes root, so owner and group are checked just there.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(Path("target").c_str(), 1234, 5678), 0);
    }
    // A rename brings a new inode under the old name, while a rewrite in place keeps the inode.
    const ino_t before = Stat(Path("target")).st_ino;

    ASSERT_TRUE(SystemFileAccess().Replace(Path("target"), "new"));

    struct stat after = Stat(Path("target"));
    EXPECT_EQ(Read(Path("target")), "new");
    EXPECT_NE(after.st_ino, before) << "a rename, not a rewrite";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(after.st_uid, 1234u);
        EXPECT_EQ(after.st_gid, 5678u);
    }
    EXPECT_EQ(Names(), std::set<std::string>{"target"});
}

// How a file is reached: the name a write goes through, and whether the write keeps the inode.
struct Route {
    const char* name;
    const char* through;  // the name written through; "real" is the file itself
    bool inPlace;         // rewritten in place (several links, or a folder without write access)
};

// Sets up the folder for a route: "real" holds old; links lead to it.
void MakeRoute(const Route& route, const std::string& folder, const std::string& old) {
    const std::string real = folder + "/real";
    std::ofstream(real, std::ios::binary) << old;
    const std::string through = route.through;
    if (through == "link") {
        fs::create_symlink(real, folder + "/link");
    } else if (through == "chain") {
        // Two links, the second relative to its own folder.
        fs::create_directory(folder + "/sub");
        // The target is resolved from sub, where the link lies; resolving it from the current
        // folder would miss the file.
        fs::create_symlink("../real", folder + "/sub/inner");
        fs::create_symlink(folder + "/sub/inner", folder + "/chain");
    } else if (through == "second") {
        // A hard link needs an existing file, which is why real is written before the links are
        // made.
        fs::create_hard_link(real, folder + "/second");
    }
}

// Other tests pick rows by index: 0 plain, 1 symbolic link, 3 hard link, 4 closed folder. A new
// row belongs at the end.
const Route kRoutes[] = {
    {"plain file", "real", false},
    {"symbolic link", "link", false},
    {"chain of symbolic links", "chain", false},
    {"second hard link", "second", true},
    {"folder without write access", "real", true},
};

TEST_F(FileAccessTest, EveryRouteWritesTheFileWholeAndKeepsItsLinks) {
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        // Each route starts from an empty folder, so that links of the previous one do not enter
        // the comparison of names.
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        MakeRoute(route, m_folder, "old old old");
        const std::set<std::string> names = Names();
        const ino_t inode = Stat(Path("real")).st_ino;
        // This route has the same path as the plain one; what sets it apart is a MayWrite that
        // denies the folder but allows the file. A new file cannot be made beside the old one
        // then, so the rewrite happens in place.
        const bool refuseFolder = std::string(route.name) == "folder without write access";
        SystemCalls calls = Calls();
        if (refuseFolder) {
            calls.MayWrite = [folder = m_folder](const std::string& path) { return path != folder; };
        }
        std::unique_ptr<FileAccess> files = MakeSystemFileAccess(calls);

        ASSERT_TRUE(files->Replace(Path(route.through), "new"));

        EXPECT_EQ(Read(Path("real")), "new");
        // Keeping the inode is what lets the second hard link see the new content; a rename would
        // leave it on the old one.
        EXPECT_EQ(Stat(Path("real")).st_ino == inode, route.inPlace);
        EXPECT_EQ(Names(), names) << "links stay links, and no temporary file is left";
        if (std::string(route.through) == "second") {
            EXPECT_EQ(Read(Path("second")), "new");
        }
        for (const char* link : {"link", "chain"}) {
            if (std::string(route.through) == link) {
                EXPECT_TRUE(fs::is_symlink(Path(link)));
            }
        }
        // A rewrite in place that came to its end has removed its own recovery copy.
        EXPECT_TRUE(RecoveryEmpty());
        // The limit of 100 bytes is well above the content, so the text has to be reported as
        // complete.
        const FileText text = files->Read(Path(route.through), 100);
        EXPECT_TRUE(text.Found && text.Complete);
        EXPECT_EQ(text.Bytes, "new");
    }
}

TEST_F(FileAccessTest, ADanglingLinkCreatesTheFileItPointsTo) {
    fs::create_symlink(Path("made"), Path("dangling"));
    ASSERT_TRUE(MakeSystemFileAccess(Calls())->Replace(Path("dangling"), "new"));
    EXPECT_TRUE(fs::is_symlink(Path("dangling")));
    EXPECT_EQ(Read(Path("made")), "new");
    // Two links that point at each other lead to no file, so the write has to give up with false
    // instead of following them without end.
    fs::create_symlink(Path("loop2"), Path("loop1"));
    fs::create_symlink(Path("loop1"), Path("loop2"));
    EXPECT_FALSE(MakeSystemFileAccess(Calls())->Replace(Path("loop1"), "new"));
}

// Where a write is stopped: at a step, or in the middle of the n-th call of the writer (half of its
// bytes written).
struct Kill {
    const char* name;
    // Refers to a row of kRoutes, which lets the test recognise the closed folder by its address.
    const Route& route;
    std::optional<WriteStep> step;
    int writeCall;         // 1-based; 0 for none
    bool newAfterwards;    // what the next reader finds: the new content (else the old)
    bool leavesTemporary;  // a named temporary file stays until the next replace in the folder
};

// Runs the write in a child process that dies by SIGKILL at the kill point.
void RunKilled(const Kill& kill, SystemCalls calls, const std::string& path, const std::string& content) {
    // The child is a copy of the process, so the signal ends it alone. SIGKILL cannot be caught,
    // hence no destructor runs and nothing is tidied up, as in a real kill.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto calls_made = std::make_shared<int>(0);
        const SystemCalls real = calls;
        calls.WriteAt = [&kill, calls_made, real](int fd, const void* data, size_t size,
                                                  off_t offset) -> ssize_t {
            if (++*calls_made == kill.writeCall) {
                // Half of the bytes, but at least one: a call for 9023 bytes writes 4511 before
                // the signal.
                real.WriteAt(fd, data, std::max<size_t>(size / 2, 1), offset);
                ::raise(SIGKILL);
            }
            return real.WriteAt(fd, data, size, offset);
        };
        calls.Reached = [&kill](WriteStep step) {
            // An empty step equals no step, so the rows that count writer calls pass through here
            // untouched.
            if (kill.step == step) {
                ::raise(SIGKILL);
            }
        };
        // A child that gets past the kill point leaves through _exit, which skips the exit
        // handlers inherited from the test process. The parent then sees a normal exit and reports
        // it.
        MakeSystemFileAccess(calls)->Replace(path, content);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the write ended before the kill point";
}

TEST_F(FileAccessTest, AWriteKilledAtAnyPointLeavesTheOldOrTheNewFileAndNoTemporaryFile) {
    const Route& plain = kRoutes[0];
    const Route& link = kRoutes[1];
    const Route& hardLink = kRoutes[3];
    const Route& closedFolder = kRoutes[4];
    // Writer calls of an in-place rewrite: 1 and 2 the recovery copy (its first line, the content),
    // 3 the growth, 4 the overwrite of the old bytes.
    const Kill kills[] = {
        {"replace: temporary file half written", plain, std::nullopt, 1, false, false},
        {"replace: temporary file synced", plain, WriteStep::TemporaryWritten, 0, false, false},
        {"replace: temporary file named", plain, WriteStep::TemporaryNamed, 0, false, true},
        {"replace through a link: temporary file named", link, WriteStep::TemporaryNamed, 0, false, true},
        {"in place: recovery copy half written", hardLink, std::nullopt, 2, false, true},
        {"in place: recovery copy whole", hardLink, WriteStep::RecoveryWritten, 0, true, false},
        {"in place: growth half written", hardLink, std::nullopt, 3, true, false},
        {"in place: old bytes half overwritten", hardLink, std::nullopt, 4, true, false},
        {"in place: rewritten, copy not yet removed", hardLink, WriteStep::RewrittenInPlace, 0, true, false},
        {"in place in a closed folder: old bytes half overwritten", closedFolder, std::nullopt, 4, true,
         false},
    };
    // The old text has 6023 bytes and the new one 9023, so a rewrite in place both grows the file,
    // by 3000 bytes, and overwrites what was there. That gives the third and the fourth writer
    // call something to do.
    const std::string old = "[Info]\r\nVersion=1.0\r\n" + std::string(6000, 'o') + "\r\n";
    const std::string content = "[Info]\r\nVersion=1.2\r\n" + std::string(9000, 'n') + "\r\n";
    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.name);
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        MakeRoute(kill.route, m_folder, old);
        const std::set<std::string> names = Names();
        SystemCalls calls = Calls();
        if (&kill.route == &closedFolder) {
            calls.MayWrite = [folder = m_folder](const std::string& path) { return path != folder; };
        }

        RunKilled(kill, calls, Path(kill.route.through), content);

        // A file being rewritten in place may hold a mixture at this moment, so the raw look at it
        // is limited to replacements.
        if (!kill.route.inPlace) {
            EXPECT_EQ(Read(Path("real")), old) << "a replace is seen whole or not at all";
        }
        // What a cut rewrite in place leaves lies in the recovery folder, so the count here goes
        // up just for a replacement whose temporary file had a name.
        EXPECT_EQ(Names().size(), names.size() + (kill.leavesTemporary && !kill.route.inPlace ? 1 : 0));
        // The next reader completes a cut rewrite first.
        std::unique_ptr<FileAccess> files = MakeSystemFileAccess(calls);
        // A recovery copy cut off halfway does not count: the file itself had not been touched
        // yet, so the old content stands. From the moment the copy is whole, the new content is
        // the one to expect.
        const std::string expected = kill.newAfterwards ? content : old;
        EXPECT_EQ(files->Read(Path(kill.route.through), 1 << 20).Bytes, expected);
        // Read without the access object: the completion must have reached the file, not just the
        // text that was returned.
        EXPECT_EQ(Read(Path("real")), expected);
        // Reading does not clear away a temporary file, so one may still be there until the write
        // below.
        EXPECT_TRUE(Names() == names || kill.leavesTemporary);

        // The next write in the folder removes what the killed one left.
        ASSERT_TRUE(files->Replace(Path(kill.route.through), "after"));
        EXPECT_EQ(Read(Path("real")), "after");
        EXPECT_EQ(Names(), names);
        EXPECT_TRUE(RecoveryEmpty());
    }
}

TEST_F(FileAccessTest, ATemporaryFileOfALiveWriterIsLeftAlone) {
    Write(Path("real"), "old");
    // A writer that is still at work holds its temporary file locked.
    const std::string live = Path(".real.quandrel-lck-abcdef");
    Write(live, "half");
    // flock locks belong to the open file, not to the process, so this lock also stands against a
    // second opening of the file within the same test.
    const int held = ::open(live.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::string dead = Path(".real.quandrel-lck-ghijkl");
    // Nobody holds a lock on this one. The lock, not the name, tells a live writer from a dead
    // one.
    Write(dead, "left by a killed run");

    ASSERT_TRUE(MakeSystemFileAccess(Calls())->Replace(Path("real"), "new"));

    EXPECT_TRUE(fs::exists(live));
    EXPECT_FALSE(fs::exists(dead));
    ::close(held);
}

TEST_F(FileAccessTest, RunsAtTheSameTimeLoseNoUpdate) {
    constexpr int kRuns = 20;
    // One route that is renamed and one that is rewritten in place, as the two ways of writing
    // have to keep rivals apart separately.
    for (const Route& route : {kRoutes[1], kRoutes[3]}) {
        SCOPED_TRACE(route.name);
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        MakeRoute(route, m_folder, "[Info]\r\nVersion=1.2\r\n");
        std::vector<pid_t> children;
        for (int run = 0; run < kRuns; ++run) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Each run adds its own key: a lost update would lose a key.
                std::unique_ptr<FileAccess> files = MakeSystemFileAccess(Calls());
                bool ok = true;
                try {
                    // The callback changes the content as it stands when Update calls it. Reading
                    // and writing have to be one unit across processes, otherwise a run would
                    // store a text that lacks the key another run has just added.
                    IniFile::Update(*files, Path(route.through), [run](IniFile& ini) {
                        ini.WriteString("Runs", "Run" + std::to_string(run), std::string(1000, 'r'));
                    });
                } catch (const EWriteError&) {
                    ok = false;
                }
                ::_exit(ok ? 0 : 1);
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // The child returns 1 for an EWriteError, so a refused update shows here and not just
            // as a missing key.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const IniFile ini = IniFile::Load(*MakeSystemFileAccess(Calls()), Path(route.through));
        EXPECT_EQ(ini.ReadString("Info", "Version", "X"), "1.2");
        for (int run = 0; run < kRuns; ++run) {
            EXPECT_EQ(ini.ReadString("Runs", "Run" + std::to_string(run), "X"), std::string(1000, 'r'))
                << run;
        }
        // The three fixed lines take 8, 13 and 8 bytes with their CR LF. A line for Run0 to Run9
        // has 4 bytes of name, the equals sign, 1000 characters and CR LF; the ten runs with two
        // digits add one byte apiece. That makes 20179, so neither a doubled key nor a stray blank
        // line can hide.
        EXPECT_EQ(ini.Content().size(), 8 + 13 + 8 + kRuns * (4 + 1 + 1000 + 2) + 10 * 1);
        EXPECT_TRUE(RecoveryEmpty());
    }
}

TEST_F(FileAccessTest, AppendsWholeOrNotAtAll) {
    Write(Path("log"), "first\r\n");
    fs::create_hard_link(Path("log"), Path("second"));
    std::unique_ptr<FileAccess> files = MakeSystemFileAccess(Calls());
    // Written through the second name and read below through the first: an append keeps the inode
    // that both names share.
    EXPECT_EQ(files->Append(Path("second"), "entry\r\n", true), AppendResult::Appended);
    EXPECT_EQ(files->Append(Path("missing"), "entry\r\n", false), AppendResult::Missing);
    EXPECT_FALSE(fs::exists(Path("missing")));
    // Three of the nine bytes go to the disk before it is full. The append has to take them back,
    // since the check below finds two whole entries and no fragment.
    EXPECT_EQ(MakeSystemFileAccess(FullDiskAfter(Calls(), 3))->Append(Path("log"), "refused\r\n", false),
              AppendResult::Refused);
    EXPECT_EQ(Read(Path("log")), "first\r\nentry\r\n");
}

TEST_F(FileAccessTest, RefusesWhatItMayNotOrCannotReplace) {
    Write(Path("locked"), "keep me");
    fs::create_directory(Path("folder"));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::unique_ptr<FileAccess> files =
        MakeSystemFileAccess(Refusing(Calls(), {Path("locked"), Path("closed")}));
    fs::create_directory(Path("closed"));

    EXPECT_FALSE(files->Replace(Path("locked"), "new"));
    EXPECT_FALSE(files->Replace(Path("folder"), "new"));
    EXPECT_FALSE(files->Replace(Path("fifo"), "new"));
    EXPECT_FALSE(files->Replace(Path("closed/new"), "new")) << "a new file in a folder without write access";
    // The folder is missing, and Replace does not make it.
    EXPECT_FALSE(files->Replace(Path("nofolder/new"), "new"));
    EXPECT_FALSE(files->Replace("", "new"));

    // The refusals must also leave no trace: the old content, the kinds of the entries and the
    // list of names are as before.
    EXPECT_EQ(Read(Path("locked")), "keep me");
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_TRUE(fs::is_empty(Path("closed")));
    EXPECT_EQ(Names(), (std::set<std::string>{"locked", "folder", "fifo", "closed"}));
}

TEST_F(FileAccessTest, AnUnchangedContentIsNotWrittenAgainButStillNeedsWriteAccess) {
    const std::string content = "[Language]\r\nGerman=0\r\nEnglish=1\r\n";
    Write(Path("config"), content);
    const ino_t inode = Stat(Path("config")).st_ino;
    SystemCalls calls = Calls();
    // ADD_FAILURE marks the test as failed and goes on. FAIL would not compile here, as it returns
    // without a value from a function that has to return one.
    calls.WriteAt = [](int, const void*, size_t, off_t) -> ssize_t {
        ADD_FAILURE() << "nothing is written";
        errno = EIO;
        return -1;
    };
    std::unique_ptr<FileAccess> files = MakeSystemFileAccess(calls);
    // The callback returns what the file already holds, and Update reports success without a
    // single write call.
    EXPECT_TRUE(files->Update(Path("config"), 1024,
                              [&](const FileText&) { return std::optional<std::string>(content); }));
    EXPECT_EQ(Stat(Path("config")).st_ino, inode) << "the file was not replaced";
    EXPECT_EQ(Names(), (std::set<std::string>{"config"}));

    std::unique_ptr<FileAccess> refused = MakeSystemFileAccess(Refusing(Calls(), {Path("config")}));
    EXPECT_FALSE(refused->Update(Path("config"), 1024, [&](const FileText&) {
        return std::optional<std::string>(content);
    })) << "a file the user may not write is refused as before, even where nothing would change";
}

TEST_F(FileAccessTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
    const std::string old = "[Info]\r\nVersion=1.0\r\n";
    // The old text has 21 bytes. In the row where the overwrite has begun, 31 bytes are to be
    // written: the growth takes 10 of the budget of 12, so the disk is full after 2 bytes of the
    // overwrite, and yet the old content has to be back afterwards.
    struct Case {
        const char* name;
        bool hardLink;  // rewritten in place
        std::string content;
        size_t budget;  // bytes written before the disk is full
    } cases[] = {
        {"replace, longer", false, std::string(5000, 'n'), 4096},
        {"replace, nothing written", false, "new", 0},
        {"in place, longer", true, std::string(5000, 'n'), 100},
        {"in place, shorter", true, "new", 0},
        {"in place, overwrite begun", true, std::string(old.size() + 10, 'n'), 12},
        {"new file", false, "new", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        // There is no old file in this case, so the list of names has to be empty before and
        // after.
        const bool create = std::string(c.name) == "new file";
        if (!create) {
            Write(Path("real"), old);
        }
        if (c.hardLink) {
            fs::create_hard_link(Path("real"), Path("second"));
        }
        const std::set<std::string> before = Names();

        // The call table is built anew for each case, so no case starts with a budget that another
        // has used.
        EXPECT_FALSE(
            MakeSystemFileAccess(FullDiskAfter(Calls(), c.budget))->Replace(Path("real"), c.content));

        EXPECT_EQ(Names(), before);
        if (!create) {
            EXPECT_EQ(Read(Path("real")), old);
        }
        EXPECT_TRUE(RecoveryEmpty()) << "a refused rewrite is not completed later";
    }
}

TEST_F(FileAccessTest, CreatesFoldersForTheUserAlone) {
    // Both levels are missing, so the call has to make the parent too, with the same mode as the
    // folder itself.
    const std::string folder = Path("config/quandrel/");
    ASSERT_TRUE(SystemFileAccess().CreateFolder(folder));
    EXPECT_EQ(Stat(Path("config")).st_mode & 07777, 0700u);
    EXPECT_EQ(Stat(Path("config/quandrel")).st_mode & 07777, 0700u);
    EXPECT_TRUE(SystemFileAccess().CreateFolder(folder)) << "an existing folder";
    Write(Path("file"), "x");
    // The path leads through a regular file, where no folder can be made.
    EXPECT_FALSE(SystemFileAccess().CreateFolder(Path("file/sub")));
}

TEST_F(FileAccessTest, ShortWritesAreContinued) {
    Write(Path("target"), "old");
    SystemCalls calls = RealSystemCalls();
    // At most 7 bytes a call: 1000 bytes take 142 full calls, which make 994, and one of 6. A
    // writer that took the first short count for the whole would leave a file of 7 bytes.
    calls.WriteAt = [](int fd, const void* data, size_t size, off_t offset) {
        return ::pwrite(fd, data, std::min<size_t>(size, 7), offset);
    };
    const std::string content(1000, 'z');
    ASSERT_TRUE(MakeSystemFileAccess(calls)->Replace(Path("target"), content));
    EXPECT_EQ(Read(Path("target")), content);
}

}  // namespace
