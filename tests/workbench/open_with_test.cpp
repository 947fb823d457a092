// "Open with Quandrel": which window the files handed over by the desktop open, and how.
#include "workbench/open_with.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fake_files.h"

using namespace quandrel;

namespace {

using Words = std::vector<std::string>;

// Paths holds the words as the desktop passes them, options included. Expected is the complete
// argument list in its order; an empty one stands for a start without arguments.
struct OpenCase {
    const char* Label;
    Words Paths;
    Words Expected;
};

// The names and contents are chosen in pairs that pull the decision both ways: the same extension
// with and without [Info], and [Info] in a file whose extension does not call for it.
class OpenWithTest : public testing::Test {
protected:
    OpenWithTest() {
        files.Files["/d/report.pdf"] = "%PDF-1.4 data";
        files.Files["/d/report.chksum"] = "anything";  // the name decides, not the content
        // The section is not on the first line, so a check of the opening bytes alone would miss
        // it.
        files.Files["/d/old.ini"] = "; saved by hand\r\n[Info]\r\nVersion=1.2\r\n";
        files.Files["/d/plain.ini"] = "[Form]\r\nTop=1\r\n";
        files.Files["/d/SHA256SUMS"] = "ab  x\n";
        files.Files["/d/x.md5"] = "ab  x\n";
        files.Files["/d/SHA256SUMS.asc"] = "-----BEGIN PGP SIGNED MESSAGE-----\n";
        files.Files["/d/disk.sfv"] = "x 1234abcd\n";
        files.Files["/d/md5sum.txt"] = "ab  x\n";
        // Here [Info] stands in the middle of a line of a .txt file, which must not make it a
        // checksum file.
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
        {"a type creates the checksum of a data file",
         {"--type=sha256", "/d/report.pdf"},
         {"/d/report.pdf", "-mode:sha256"}},
        {"a type does not change what a checksum file does",
         {"--type=md5", "/d/report.chksum"},
         {"-load:/d/report.chksum"}},
        {"-- ends the options", {"--", "--type=x"}, {"/d/--type=x"}},
    };
    for (const OpenCase& c : cases) {
        // The last argument is the folder that relative words are resolved against: "x.md5"
        // becomes "/d/x.md5", and after "--" even "--type=x" becomes "/d/--type=x". Whole vectors
        // are compared, so the order counts too, as in the path followed by "-mode:sha256".
        EXPECT_EQ(OpenWithArguments(c.Paths, files, "/d/"), c.Expected) << c.Label;
    }
}

TEST_F(OpenWithTest, AFolderOpensTheListWindow) {
    // This path has no entry in the map of fake files, yet it must be recognised as a folder.
    // Being absolute, it comes back unchanged by the base folder "/".
    TempFolder folder;
    EXPECT_EQ(KindOfOpened(folder.Path(), files), OpenedKind::Folder);
    EXPECT_EQ(OpenWithArguments({folder.Path()}, files, "/"), (Words{"--list", folder.Path()}));
}

TEST_F(OpenWithTest, ALargeDataFileIsReadOnlyAtItsStart) {
    // A checksum file's [Info] stands at its top; a data file of gigabytes must not be read whole.
    files.Files["/d/image.iso"] = std::string(256 << 10, 'x') + "\r\n[Info]\r\n";
    // The [Info] line begins only after 262,146 bytes (256 KiB of filler and a CR LF), and the
    // answer must not depend on it.
    EXPECT_EQ(KindOfOpened("/d/image.iso", files), OpenedKind::DataFile);
    // A locked file has to count as data and not raise an error; an exception would fail the test.
    files.Locked.insert("/d/locked.bin");
    EXPECT_EQ(KindOfOpened("/d/locked.bin", files), OpenedKind::DataFile);
}

// The desktop sends a file to Quandrel by its MIME type, known by its name alone: every name the
// file types give a sums list or a checksum file must open the window that file belongs to.
TEST_F(OpenWithTest, EveryGlobOfTheFileTypesOpensItsWindow) {
    std::ifstream in(QUANDREL_TEST_DATA "/../../resources/quandrel-mime.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    // Stops here if the file could not be opened or is empty, because the loops below would then
    // have nothing to check.
    ASSERT_FALSE(xml.empty());
    // [\s\S] is used because a dot does not match a line break in this regex grammar. The lazy *?
    // ends each match at the nearest closing tag; a greedy one would merge all types into the
    // first. The "re" delimiter is needed since the pattern itself contains a parenthesis followed
    // by a quote.
    const std::regex type(R"re(<mime-type type="([^"]+)">([\s\S]*?)</mime-type>)re");
    const std::regex glob(R"re(<glob pattern="([^"]+)")re");
    int globs = 0;
    // The iterators point into xml and body, so both must be named strings that outlive their
    // loops. The default-constructed end serves the inner loop as well.
    for (std::sregex_iterator t(xml.begin(), xml.end(), type), end; t != end; ++t) {
        const std::string name = (*t)[1];
        const std::string body = (*t)[2];
        const OpenedKind expected =
            name == "text/x-checksum-list" ? OpenedKind::SumsList : OpenedKind::ChecksumFile;
        for (std::sregex_iterator g(body.begin(), body.end(), glob); g != end; ++g) {
            std::string file = (*g)[1];
            // A leading star is filled with a name that has a dot of its own: "*.md5" becomes
            // "release-1.0.md5", so the extension must be taken from the last dot. A glob without
            // a star is tried as it stands.
            if (file.starts_with("*")) {
                file.replace(0, 1, "release-1.0");
            }
            EXPECT_EQ(KindOfOpened("/d/" + file, files), expected) << name << ": " << file;
            ++globs;
        }
    }
    // Guards against patterns that no longer fit the XML: with no matches the loops would pass
    // without testing a single name.
    EXPECT_GE(globs, 10);
}

}  // namespace
