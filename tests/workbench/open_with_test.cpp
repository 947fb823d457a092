// "Open with Quandrel": which window the files handed over by the desktop open, and how.
#include "workbench/open_with.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_files.h"

using namespace quandrel;

namespace {

using Words = std::vector<std::string>;

struct OpenCase {
    const char* Label;
    Words Paths;
    Words Expected;
};

class OpenWithTest : public testing::Test {
protected:
    OpenWithTest() {
        files.Files["/d/report.pdf"] = "%PDF-1.4 data";
        files.Files["/d/report.chksum"] = "anything";  // the name decides, not the content
        files.Files["/d/old.ini"] = "; saved by hand\r\n[Info]\r\nVersion=1.2\r\n";
        files.Files["/d/plain.ini"] = "[Form]\r\nTop=1\r\n";
        files.Files["/d/SHA256SUMS"] = "ab  x\n";
        files.Files["/d/x.md5"] = "ab  x\n";
        files.Files["/d/SHA256SUMS.asc"] = "-----BEGIN PGP SIGNED MESSAGE-----\n";
        files.Files["/d/disk.sfv"] = "x 1234abcd\n";
        files.Files["/d/md5sum.txt"] = "ab  x\n";
        files.Files["/d/notes.txt"] = "see [Info] below";
    }
    FakeFiles files;
};

TEST_F(OpenWithTest, EachKindOpensItsWindow) {
    const OpenCase cases[] = {
        {"nothing opens the empty window", {}, {}},
        {"a data file is selected", {"/d/report.pdf"}, {"/d/report.pdf"}},
        {"a missing file is named, so that the window says so", {"/d/gone.bin"}, {"/d/gone.bin"}},
        {"a relative path is made absolute", {"report.pdf"}, {"/d/report.pdf"}},
        {"a .chksum file is loaded", {"/d/report.chksum"}, {"-load:/d/report.chksum"}},
        {"upper-case extension", {"/d/REPORT.CHKSUM"}, {"-load:/d/REPORT.CHKSUM"}},
        {"an INI file with [Info] is a checksum file", {"/d/old.ini"}, {"-load:/d/old.ini"}},
        {"an INI file without [Info] is data", {"/d/plain.ini"}, {"/d/plain.ini"}},
        {"a text mentioning [Info] is data", {"/d/notes.txt"}, {"/d/notes.txt"}},
        {"SHA256SUMS", {"/d/SHA256SUMS"}, {"--list", "/d/SHA256SUMS"}},
        {"x.md5", {"/d/x.md5"}, {"--list", "/d/x.md5"}},
        {"clear-signed list", {"/d/SHA256SUMS.asc"}, {"--list", "/d/SHA256SUMS.asc"}},
        {"SFV", {"/d/disk.sfv"}, {"--list", "/d/disk.sfv"}},
        {"md5sum.txt", {"/d/md5sum.txt"}, {"--list", "/d/md5sum.txt"}},
        {"several files", {"/d/report.pdf", "x.md5"}, {"--list", "/d/report.pdf", "/d/x.md5"}},
        {"several checksum files are not loaded one over the other",
         {"/d/report.chksum", "/d/old.ini"},
         {"--list", "/d/report.chksum", "/d/old.ini"}},
        {"empty words are dropped", {"", "/d/report.pdf", ""}, {"/d/report.pdf"}},
    };
    for (const OpenCase& c : cases) {
        EXPECT_EQ(OpenWithArguments(c.Paths, files, "/d/"), c.Expected) << c.Label;
    }
}

TEST_F(OpenWithTest, AFolderOpensTheListWindow) {
    TempFolder folder;
    EXPECT_EQ(KindOfOpened(folder.Path(), files), OpenedKind::Folder);
    EXPECT_EQ(OpenWithArguments({folder.Path()}, files, "/"), (Words{"--list", folder.Path()}));
}

TEST_F(OpenWithTest, ALargeDataFileIsReadOnlyAtItsStart) {
    // A checksum file's [Info] stands at its top; a data file of gigabytes must not be read whole.
    files.Files["/d/image.iso"] = std::string(256 << 10, 'x') + "\r\n[Info]\r\n";
    EXPECT_EQ(KindOfOpened("/d/image.iso", files), OpenedKind::DataFile);
    files.Locked.insert("/d/locked.bin");
    EXPECT_EQ(KindOfOpened("/d/locked.bin", files), OpenedKind::DataFile);
}

}  // namespace
