#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "workbench/system_file_access.h"

using namespace quandrel;
namespace fs = std::filesystem;

namespace {

class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quandrel-files-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_folder); }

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
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::string m_folder;
};

struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The real calls, except that the writer gives up with a full disk after `budget` bytes.
SystemCalls FullDiskAfter(size_t budget) {
    SystemCalls calls = RealSystemCalls();
    auto left = std::make_shared<size_t>(budget);
    calls.WriteAt = [left](int fd, const void* data, size_t size, off_t offset) -> ssize_t {
        if (*left == 0) {
            errno = ENOSPC;
            return -1;
        }
        size_t n = std::min(size, *left);
        *left -= n;
        return ::pwrite(fd, data, n, offset);  // a short write first, then the refusal
    };
    return calls;
}

// The real calls, except that the user may not write the named paths.
SystemCalls Refusing(std::set<std::string> paths) {
    SystemCalls calls = RealSystemCalls();
    calls.MayWrite = [paths](const std::string& path) { return paths.count(path) == 0; };
    return calls;
}

TEST_F(FileAccessTest, ExistsMeansARegularFileAfterLinks) {
    Write(Path("file"), "x");
    fs::create_directory(Path("folder"));
    fs::create_symlink(Path("file"), Path("link"));
    fs::create_symlink(Path("missing"), Path("dangling"));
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
    EXPECT_EQ(stream->Read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
    EXPECT_THROW(SystemFileAccess().OpenForReading(Path("missing")), EFileError);
}

TEST_F(FileAccessTest, CreatesANewFileWithTheUsualMode) {
    mode_t mask = ::umask(022);
    ASSERT_TRUE(SystemFileAccess().Replace(Path("new.chksum"), "[Info]\r\n"));
    ::umask(mask);
    EXPECT_EQ(Read(Path("new.chksum")), "[Info]\r\n");
    EXPECT_EQ(Stat(Path("new.chksum")).st_mode & 07777, 0644u);
    EXPECT_EQ(Names(), std::set<std::string>{"new.chksum"});
}

TEST_F(FileAccessTest, ReplacesThroughANewFileKeepingModeOwnerAndGroup) {
    Write(Path("target"), "old content that is longer");
    ASSERT_EQ(::chmod(Path("target").c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(Path("target").c_str(), 1234, 5678), 0);
    }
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

TEST_F(FileAccessTest, LinksAndUnwritableFoldersAreRewrittenInPlace) {
    struct Case {
        const char* name;
        bool symlink;
        bool hardLink;
        bool folderRefused;
    } cases[] = {
        {"symbolic link", true, false, false},
        {"hard link", false, true, false},
        {"folder without write access", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        Write(Path("real"), "old old old");
        std::string target = Path("real");
        if (c.symlink) {
            fs::create_symlink(Path("real"), Path("link"));
            target = Path("link");
        }
        if (c.hardLink) {
            fs::create_hard_link(Path("real"), Path("second"));
        }
        const ino_t inode = Stat(Path("real")).st_ino;
        std::unique_ptr<FileAccess> files =
            MakeSystemFileAccess(c.folderRefused ? Refusing({m_folder}) : RealSystemCalls());

        ASSERT_TRUE(files->Replace(target, "new"));

        EXPECT_EQ(Read(Path("real")), "new");
        EXPECT_EQ(Stat(Path("real")).st_ino, inode);
        if (c.symlink) {
            EXPECT_TRUE(fs::is_symlink(Path("link")));
        }
        if (c.hardLink) {
            EXPECT_EQ(Read(Path("second")), "new");
        }
    }
}

TEST_F(FileAccessTest, RefusesWhatItMayNotOrCannotReplace) {
    Write(Path("locked"), "keep me");
    fs::create_directory(Path("folder"));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::unique_ptr<FileAccess> files = MakeSystemFileAccess(Refusing({Path("locked"), Path("closed")}));
    fs::create_directory(Path("closed"));

    EXPECT_FALSE(files->Replace(Path("locked"), "new"));
    EXPECT_FALSE(files->Replace(Path("folder"), "new"));
    EXPECT_FALSE(files->Replace(Path("fifo"), "new"));
    EXPECT_FALSE(files->Replace(Path("closed/new"), "new")) << "a new file in a folder without write access";
    EXPECT_FALSE(files->Replace(Path("nofolder/new"), "new"));
    EXPECT_FALSE(files->Replace("", "new"));

    EXPECT_EQ(Read(Path("locked")), "keep me");
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_TRUE(fs::is_empty(Path("closed")));
    EXPECT_EQ(Names(), (std::set<std::string>{"locked", "folder", "fifo", "closed"}));
}

TEST_F(FileAccessTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
    const std::string old = "[Info]\r\nVersion=1.0\r\n";
    struct Case {
        const char* name;
        bool symlink;  // rewritten in place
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
        const bool create = std::string(c.name) == "new file";
        if (!create) {
            Write(Path("real"), old);
        }
        std::string target = Path("real");
        if (c.symlink) {
            fs::create_symlink(Path("real"), Path("link"));
            target = Path("link");
        }
        const std::set<std::string> before = Names();

        EXPECT_FALSE(MakeSystemFileAccess(FullDiskAfter(c.budget))->Replace(target, c.content));

        EXPECT_EQ(Names(), before);
        if (!create) {
            EXPECT_EQ(Read(Path("real")), old);
        }
    }
}

TEST_F(FileAccessTest, CreatesFoldersForTheUserAlone) {
    const std::string folder = Path("config/quandrel/");
    ASSERT_TRUE(SystemFileAccess().CreateFolder(folder));
    EXPECT_EQ(Stat(Path("config")).st_mode & 07777, 0700u);
    EXPECT_EQ(Stat(Path("config/quandrel")).st_mode & 07777, 0700u);
    EXPECT_TRUE(SystemFileAccess().CreateFolder(folder)) << "an existing folder";
    Write(Path("file"), "x");
    EXPECT_FALSE(SystemFileAccess().CreateFolder(Path("file/sub")));
}

TEST_F(FileAccessTest, ShortWritesAreContinued) {
    Write(Path("target"), "old");
    SystemCalls calls = RealSystemCalls();
    calls.WriteAt = [](int fd, const void* data, size_t size, off_t offset) {
        return ::pwrite(fd, data, std::min<size_t>(size, 7), offset);
    };
    const std::string content(1000, 'z');
    ASSERT_TRUE(MakeSystemFileAccess(calls)->Replace(Path("target"), content));
    EXPECT_EQ(Read(Path("target")), content);
}

}  // namespace
