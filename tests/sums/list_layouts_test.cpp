// Every list layout that projects publish, checked with -c as written by the tool that makes it:
// for each, the intact file is OK, a changed one FAILED and a missing one "FAILED open or read",
// with coreutils' exit status. Where Debian has no tool that writes the layout, the sample is
// written here as the project that publishes such lists writes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hash/hash_types.h"
#include "sums_capture.h"

using namespace quandrel;
using namespace quandrel::sums;

namespace {

namespace fs = std::filesystem;

constexpr const char* kContent = "the release, as published\n";

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWhole(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

bool HasTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct Layout {
    const char* What;
    const char* Tool;     // the program the sample needs; empty: written by hand (the command says how)
    const char* File;     // the file the list names, below the folder
    const char* Listed;   // the name -c prints
    const char* List;     // the list's name
    const char* Command;  // writes the list, run in the folder; $F is the file
    std::vector<std::string> Options = {};
};

// "printf" samples are written by hand; each names the project whose lists look like that.
const Layout kLayouts[] = {
    {"GNU md5sum", "md5sum", "data.bin", "data.bin", "MD5SUMS", "md5sum $F"},
    {"GNU sha1sum, binary mode", "sha1sum", "data.bin", "data.bin", "SHA1SUMS", "sha1sum -b $F"},
    {"BSD tag", "sha256sum", "data.bin", "data.bin", "CHECKSUMS", "sha256sum --tag $F"},
    // Release pages (for example Node.js's and many GitHub projects') publish x.tar.gz.sha256.
    {"sidecar with a line feed", "sha256sum", "data.bin", "data.bin", "data.bin.sha256",
     "sha256sum $F | cut -d' ' -f1"},
    // Maven Central publishes x.jar.sha1 and x.jar.sha512: the digest alone, no line feed.
    {"Maven sidecar without a line feed", "sha1sum", "data.bin", "data.bin", "data.bin.sha1",
     "printf %s $(sha1sum $F | cut -d' ' -f1)"},
    {"Maven SHA-512 sidecar", "sha512sum", "data.bin", "data.bin", "data.bin.sha512",
     "printf %s $(sha512sum $F | cut -d' ' -f1)"},
    // Apache projects publish gpg --print-md output as .sha512 files.
    {"gpg --print-md, wrapped", "gpg", "data.bin", "data.bin", "data.bin.sha512",
     "gpg --homedir . --print-md SHA512 $F 2>/dev/null"},
    {"gpg --print-md, long name on a line of its own", "gpg",
     "a-release-name-long-enough-to-wrap-1.2.3-src.tar.gz",
     "a-release-name-long-enough-to-wrap-1.2.3-src.tar.gz", "release.sha512",
     "gpg --homedir . --print-md SHA512 $F 2>/dev/null"},
    {"gpg --print-md SHA256 on one line, in a list whose name says nothing", "gpg", "data.bin", "data.bin",
     "CHECKSUMS", "gpg --homedir . --print-md SHA256 $F 2>/dev/null"},
    // Windows editors (Notepad, PowerShell's Out-File) save lists with a UTF-8 byte-order mark.
    {"UTF-8 byte-order mark", "md5sum", "data.bin", "data.bin", "MD5SUMS",
     "printf '\\357\\273\\277'; md5sum $F"},
    // Lists made on Windows (HashCheck, certutil scripts) name docs\file.
    {"Windows name with a backslash", "md5sum", "docs/data.bin", "docs\\data.bin", "list.md5",
     "printf '%s *docs\\\\data.bin\\r\\n' $(md5sum $F | cut -d' ' -f1)"},
    {"b2sum -l 256", "b2sum", "data.bin", "data.bin", "B2SUMS", "b2sum -l 256 $F"},
    {"b2sum -l 256 --tag", "b2sum", "data.bin", "data.bin", "CHECKSUMS", "b2sum -l 256 --tag $F"},
    {"b2sum -l 256 with -a blake2b -l 256",
     "b2sum",
     "data.bin",
     "data.bin",
     "CHECKSUMS",
     "b2sum -l 256 $F",
     {"-a", "blake2b", "-l", "256"}},
    {"b3sum -l 64", "b3sum", "data.bin", "data.bin", "B3SUMS", "b3sum -l 64 $F"},
    {"b3sum -l 64 in a list whose name says nothing", "b3sum", "data.bin", "data.bin", "CHECKSUMS",
     "b3sum -l 64 $F"},
    {"b2sum -l 256 in a list whose name says nothing", "b2sum", "data.bin", "data.bin", "CHECKSUMS",
     "b2sum -l 256 $F"},
    {"xxhsum --tag", "xxhsum", "data.bin", "data.bin", "CHECKSUMS", "xxhsum --tag $F"},
    {"xxhsum -H3 --tag (XXH3)", "xxhsum", "data.bin", "data.bin", "CHECKSUMS", "xxhsum -H3 --tag $F"},
    {"xxhsum -H2 --tag (XXH128)", "xxhsum", "data.bin", "data.bin", "CHECKSUMS", "xxhsum -H2 --tag $F"},
    {"xxhsum --little-endian (XXH64_LE)", "xxhsum", "data.bin", "data.bin", "CHECKSUMS",
     "xxhsum --little-endian --tag $F"},
    {"xxhsum --little-endian -H2 (XXH128_LE)", "xxhsum", "data.bin", "data.bin", "CHECKSUMS",
     "xxhsum --little-endian -H2 --tag $F"},
    {"xxhsum --little-endian -H3 (XXH3_LE)", "xxhsum", "data.bin", "data.bin", "CHECKSUMS",
     "xxhsum --little-endian -H3 --tag $F"},
    {"hashdeep md5,sha256", "hashdeep", "data.bin", "data.bin", "hashdeep.txt", "hashdeep -l $F"},
    {"hashdeep sha1,tiger", "hashdeep", "data.bin", "data.bin", "hashdeep.txt",
     "hashdeep -c sha1,tiger -l $F"},
    {"hashdeep sha1,whirlpool (no whirlpool here)", "hashdeep", "data.bin", "data.bin", "hashdeep.txt",
     "hashdeep -c sha1,whirlpool -l $F"},
    // coreutils 9.2 and later write "cksum --base64"; Debian 12's 9.1 lacks it, so it is made
    // here the same way: the digest's bytes in Base64 (RFC 4648) in a BSD line.
    {"cksum --base64", "python3", "data.bin", "data.bin", "CHECKSUMS",
     "python3 -c 'import base64, hashlib, sys; f = sys.argv[1]; "
     "print(\"SHA256 (%s) = %s\" % (f, base64.b64encode(hashlib.sha256(open(f, "
     "\"rb\").read()).digest()).decode()))' $F"},
};

class ListLayoutsTest : public testing::TestWithParam<Layout> {
protected:
    static void SetUpTestSuite() {
        if (HashTypeList().empty()) {
            RegisterHashTypes();
        }
    }

    ListLayoutsTest() {
        char pattern[] = "/tmp/quandrel-layouts-XXXXXX";
        m_folder = ::mkdtemp(pattern);
    }
    ~ListLayoutsTest() override { fs::remove_all(m_folder); }

    SumsOutput Check(const Layout& layout) {
        std::vector<std::string> arguments = {"-c"};
        arguments.insert(arguments.end(), layout.Options.begin(), layout.Options.end());
        arguments.push_back((m_folder / layout.List).string());
        SumsIo io;
        io.Threads = 2;
        return RunCaptured(arguments, io);
    }

    fs::path m_folder;
};

TEST_P(ListLayoutsTest, IntactChangedAndMissingFiles) {
    const Layout& layout = GetParam();
    if (!HasTool(layout.Tool)) {
        GTEST_SKIP() << layout.Tool << " is not installed (tools/install-deps --test installs it)";
    }
    const fs::path file = m_folder / layout.File;
    fs::create_directories(file.parent_path());
    WriteWhole(file, kContent);
    std::string command = std::string("cd '") + m_folder.string() + "' && F='" + layout.File + "' && { " +
                          layout.Command + "; } > '" + layout.List + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SCOPED_TRACE(ReadWhole(m_folder / layout.List));

    const SumsOutput intact = Check(layout);
    EXPECT_EQ(intact.Out, std::string(layout.Listed) + ": OK\n");
    EXPECT_EQ(intact.Err, "");
    EXPECT_EQ(intact.Status, 0);

    WriteWhole(file, std::string(kContent) + "!");
    const SumsOutput changed = Check(layout);
    EXPECT_EQ(changed.Out, std::string(layout.Listed) + ": FAILED\n");
    EXPECT_EQ(changed.Err, "quandrel: WARNING: 1 computed checksum did NOT match\n");
    EXPECT_EQ(changed.Status, 1);

    fs::remove(file);
    const SumsOutput missing = Check(layout);
    EXPECT_EQ(missing.Out, std::string(layout.Listed) + ": FAILED open or read\n");
    EXPECT_NE(missing.Err.find(": No such file or directory\n"), std::string::npos) << missing.Err;
    EXPECT_NE(missing.Err.find("WARNING: 1 listed file could not be read\n"), std::string::npos);
    EXPECT_EQ(missing.Status, 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ListLayoutsTest, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) {
                             std::string name;
                             for (const char* c = info.param.What; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace
