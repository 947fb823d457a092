// The checksum list driven through a scripted list port: files, folders and lists become rows,
// hashed and judged; Cancel leaves no unfinished row claiming a result; Save writes lists that
// coreutils and the list reader read back.

#include "workbench/checksum_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fake_files.h"
#include "hash/hash_types.h"
#include "signatures/throwaway_keys.h"
#include "sums/list_types.h"

namespace quandrel {
namespace {

// SHA-256 of "abc", of "" and of "message digest".
constexpr char kAbc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr char kEmpty[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr char kDigest[] = "f7846f55cf23e14eebeab5b4e1550cad5b509e3348fbc4efa3a1413d393cb650";

// Takes the place of the window: it records what the list reports and answers questions from
// members that a test sets beforehand. Rows follows the reported insertions and removals, so
// comparing it with list.Rows().size() shows whether the window would have been told of each
// change.
class ScriptedListPort final : public ListPort {
public:
    void SetTitle(const std::string& title) override { Title = title; }
    void SetControlText(const std::string& control, const std::string& property,
                        const std::string& text) override {
        Texts[control + "." + property] = text;
    }
    void RowsInserted(size_t first, size_t count) override {
        // New rows must begin where the known ones end: with 3 rows reported, first has to be 3. A
        // gap or an overlap would leave a view showing the wrong rows.
        EXPECT_EQ(first, Rows);
        Rows += count;
        ++Batches;
        ++Insertions;
    }
    void RowsRemoved(size_t first, size_t count) override {
        // Checked before the subtraction, because Rows is unsigned and would wrap to a huge number
        // if more rows were removed than were reported.
        EXPECT_LE(first + count, Rows);
        Rows -= count;
    }
    void RowsChanged(size_t first, size_t last) override {
        // Here last is the final changed row itself, not one past it: with 3 rows it may be 2 at
        // most. The two calls above take a count instead.
        EXPECT_LE(first, last);
        EXPECT_LT(last, Rows);
        ++Batches;
    }
    void ShowProgress(const ListProgress& progress, const std::string& text) override {
        Progress.push_back(progress);
        ProgressText = text;
    }
    void SetStatusText(const std::string& text) override { Status = text; }
    int MessageBox(const std::string& text, DialogType /*type*/, Buttons buttons) override {
        Messages.push_back(text);
        // Only a yes/no question gets the scripted answer. A plain notice returns mrOk, so setting
        // Answer to mrNo doesn't change how notices end.
        return buttons == Buttons::YesNo ? Answer : mrOk;
    }
    bool ExecuteSaveDialog(ListSaveDialog& dialog) override {
        // The copy is taken before the choice is written back, so SaveDialogs shows what the list
        // proposed and not what the test picked.
        SaveDialogs.push_back(dialog);
        // An empty SaveAs stands for a cancelled dialog.
        if (SaveAs.empty()) {
            return false;
        }
        dialog.FileName = SaveAs;
        dialog.FilterIndex = SaveFilter;
        return true;
    }
    std::optional<std::string> ExecuteOpenDialog(const std::string& /*title*/,
                                                 const std::string& /*filter*/) override {
        // Each call uses up one name. An empty queue stands for a cancelled dialog.
        if (OpenResults.empty()) {
            return std::nullopt;
        }
        std::string name = OpenResults.front();
        OpenResults.pop_front();
        return name;
    }
    void ShowSignature(const std::string& text, bool trusted) override {
        Signature = text;
        SignatureTrusted = trusted;
    }
    void CopyText(const std::string& text) override { Copied = text; }
    void OpenInMainWindow(const std::string& path, const std::string& typeName,
                          const std::string& checksum) override {
        // The order is path, type name, checksum, and the tests compare the whole vector at once.
        Opened = {path, typeName, checksum};
    }

    std::string Title;
    std::map<std::string, std::string> Texts;
    size_t Rows = 0;
    size_t Batches = 0;
    size_t Insertions = 0;
    std::vector<ListProgress> Progress;
    std::string ProgressText;
    std::string Status;
    std::vector<std::string> Messages;
    int Answer = mrYes;
    std::vector<ListSaveDialog> SaveDialogs;
    std::string SaveAs;
    // Counts from 1: the save tests use 1 for GNU lines and 2 for BSD tags.
    int SaveFilter = 1;
    std::deque<std::string> OpenResults;
    std::string Copied;
    std::vector<std::string> Opened;
    std::string Signature;
    bool SignatureTrusted = false;
};

// Keys for the signed lists, made once for the program; GNUPGHOME points at their GnuPG home.
const testing_keys::ThrowawayKeys& Keys() {
    // Built at the first call and kept until the program ends, so the costly key generation
    // happens once. Since the environment variable is set by this function, a test must call
    // Keys() before it lets a list check a signature.
    static const testing_keys::ThrowawayKeys keys;
    ::setenv("GNUPGHOME", keys.GnupgHome().c_str(), 1);
    return keys;
}

// Reduces the rows to their results, in row order, so that a test can compare all of them in one
// step and sees a missing or extra row as well.
std::vector<RowResult> Results(const ChecksumList& list) {
    std::vector<RowResult> results;
    for (const ListRow& row : list.Rows()) {
        results.push_back(row.Result);
    }
    return results;
}

// Runs a command and returns its standard output and exit status.
std::pair<std::string, int> RunCommand(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t read = 0;
    // Reads to the end of the output before pclose, since closing the pipe earlier would cut the
    // command off while it still writes. Only standard output is collected. pclose waits for the
    // command and returns a wait status, from which WEXITSTATUS takes the exit code.
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, read);
    }
    return {output, WEXITSTATUS(::pclose(pipe))};
}

TEST(ChecksumList, DroppedFilesBecomeOneRowEachWithTheirChecksum) {
    TempFolder folder;
    ScriptedListPort port;
    ChecksumList list(port, false);
    list.AddItems(
        {folder.Write("a.txt", "abc"), folder.Write("b.txt", ""), folder.Write("c.txt", "message digest")});
    // How far the run has come when AddItems returns depends on timing, so either state is
    // accepted. The exact checks wait until WaitForRun has returned.
    EXPECT_TRUE(list.Running() || !list.Rows().empty());
    list.WaitForRun();

    ASSERT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(port.Rows, 3u);
    const char* const expected[] = {kAbc, kEmpty, kDigest};
    const char* const names[] = {"a.txt", "b.txt", "c.txt"};
    // The three sizes add up to 3 + 0 + 14 = 17, the byte total checked below. The empty file adds
    // no bytes but still counts as a file.
    const int64_t sizes[] = {3, 0, 14};
    for (size_t i = 0; i < 3; ++i) {
        const ListRow& row = list.Rows()[i];
        EXPECT_EQ(row.Name, names[i]);
        EXPECT_EQ(row.Computed, expected[i]);
        EXPECT_EQ(row.Result, RowResult::Computed);
        EXPECT_EQ(row.Size, sizes[i]);
        EXPECT_EQ(list.TypeText(row), "SHA-256");
    }
    EXPECT_EQ(port.Status, "0 OK, 0 FAILED, 0 missing, 0 unreadable, 3 computed.");
    ASSERT_FALSE(port.Progress.empty());
    // The last report must say that the run is over, with nothing left to do. The reference points
    // into port.Progress, so no further run may report while it is in use: a growing vector can
    // move its elements.
    const ListProgress& last = port.Progress.back();
    EXPECT_FALSE(last.Running);
    EXPECT_EQ(last.FilesDone, 3u);
    EXPECT_EQ(last.FilesTotal, 3u);
    EXPECT_EQ(last.BytesDone, 17);
    EXPECT_EQ(last.BytesTotal, 17);
    EXPECT_EQ(port.Title, folder.Path() + " – Quandrel checksum list");  // several files: their folder
}

TEST(ChecksumList, AFolderGivesEveryFileBelowItNamedRelativeToIt) {
    TempFolder folder;
    // The files are written in the order b.txt, sub/a.txt, a.txt, but the rows are expected as
    // a.txt, b.txt, sub/a.txt. The order therefore comes from sorting, not from when a file was
    // made.
    std::filesystem::create_directories(folder.Path() + "/data/sub");
    folder.Write("data/b.txt", "");
    folder.Write("data/sub/a.txt", "abc");
    folder.Write("data/a.txt", "message digest");
    ScriptedListPort port;
    ChecksumList list(port, false);
    list.AddItems({folder.Path() + "/data"});
    list.WaitForRun();

    std::vector<std::string> names;
    for (const ListRow& row : list.Rows()) {
        names.push_back(row.Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "sub/a.txt"}));
    EXPECT_EQ(list.Rows()[2].Computed, kAbc);
    EXPECT_EQ(port.Title, folder.Path() + "/data – Quandrel checksum list");
}

TEST(ChecksumList, AListJudgesEachLine) {
    TempFolder folder;
    folder.Write("good.txt", "abc");
    // One letter differs from the listed content, so the file is readable but its checksum doesn't
    // match: FAILED, as opposed to missing.
    folder.Write("corrupt.txt", "abd");
    const std::string list = folder.Write("SHA256SUMS", std::string(kAbc) + "  good.txt\n" + kAbc +
                                                            "  corrupt.txt\n" + kEmpty + "  missing.txt\n");
    ScriptedListPort port;
    ChecksumList sums(port, false);
    sums.AddItems({list});
    sums.WaitForRun();

    EXPECT_EQ(Results(sums), (std::vector<RowResult>{RowResult::Ok, RowResult::Failed, RowResult::Missing}));
    EXPECT_EQ(sums.Rows()[1].Expected, kAbc);
    // A failed row keeps both checksums, the one from the list and the one of the file, so that
    // they can be compared.
    EXPECT_NE(sums.Rows()[1].Computed, kAbc);
    // A file that isn't there has size -1, because 0 is the real size of an empty file.
    EXPECT_EQ(sums.Rows()[2].Size, -1);
    EXPECT_EQ(port.Status, "1 OK, 1 FAILED, 1 missing, 0 unreadable, 0 computed.");
    EXPECT_EQ(port.Title, list + " – Quandrel checksum list");
    EXPECT_EQ(sums.ResultText(RowResult::Failed), "FAILED");
}

TEST(ChecksumList, ALineWithoutATypeFindsItAmongItsCandidates) {
    TempFolder folder;
    folder.Write("a.txt", "abc");
    // A folder named in the list cannot be read as a file.
    std::filesystem::create_directories(folder.Path() + "/folder");
    // The name CHECKSUMS tells no type, so only the number of digits narrows the choice: 64 digits
    // fit SHA-256 and other types, 32 digits fit MD5 and others. The row then takes the type whose
    // checksum matches the file. The folder exists, which is why its row says unreadable and not
    // missing.
    const std::string list =
        folder.Write("CHECKSUMS", std::string(kAbc) + "  a.txt\n" +
                                      "900150983cd24fb0d6963f7d28e17f72  a.txt\n" + kEmpty + "  folder\n");
    ScriptedListPort port;
    ChecksumList sums(port, false);
    sums.AddItems({list});
    sums.WaitForRun();
    ASSERT_EQ(sums.Rows().size(), 3u);
    EXPECT_EQ(Results(sums), (std::vector<RowResult>{RowResult::Ok, RowResult::Ok, RowResult::Unreadable}));
    EXPECT_EQ(sums.Rows()[0].Class, sums::ClassOfTypeName("SHA256"));
    // The first type in list order whose checksum matches, as -c finds it.
    EXPECT_EQ(sums.Rows()[1].Class, FindHashTypeByDisplayName("Message Digest 5"));
}

TEST(ChecksumList, ListsOfEveryLayoutGiveTheirRows) {
    TempFolder folder;
    folder.Write("a.tar.gz", "abc");
    std::filesystem::create_directories(folder.Path() + "/docs");
    folder.Write("docs/b.txt", "abc");
    // A file with nothing but the checksum: the name a.tar.gz comes from its own name without the
    // ending .sha256.
    const std::string sidecar = folder.Write("a.tar.gz.sha256", kAbc);
    // This line gives two checksums for one file but makes one row. Its name is written with a
    // backslash and the line ends in \r\n; the row must still lead to docs/b.txt.
    const std::string hashdeep =
        folder.Write("hashdeep.txt", std::string("%%%% HASHDEEP-1.0\n%%%% size,md5,sha256,filename\n## \n") +
                                         "3,900150983cd24fb0d6963f7d28e17f72," + kAbc + ",docs\\b.txt\r\n");
    // The checksum is in upper case, split into groups and spread over two lines. The parts have
    // to be joined before they can be compared with the file.
    const std::string printMd = folder.Write("print-md.txt",
                                             "a.tar.gz: BA7816BF 8F01CFEA 414140DE 5DAE2223\n"
                                             "          B00361A3 96177A9C B410FF61 F20015AD\n");
    ScriptedListPort port;
    ChecksumList sums(port, false);
    sums.AddItems({sidecar, hashdeep, printMd});
    sums.WaitForRun();
    ASSERT_EQ(sums.Rows().size(), 3u);
    EXPECT_EQ(Results(sums), (std::vector<RowResult>{RowResult::Ok, RowResult::Ok, RowResult::Ok}));
    EXPECT_EQ(sums.Rows()[0].Name, "a.tar.gz");
    EXPECT_EQ(sums.Rows()[1].Path, folder.Path() + "/docs/b.txt");
}

TEST(ChecksumList, CancelLeavesNoUnfinishedRowWithAResult) {
    TempFolder folder;
    // 300 files of 256 KiB make 75 MiB, enough that Cancel, called right after AddItems, comes
    // before the last file is done. With much smaller files the check for at least one unchecked
    // row could fail by chance.
    const std::string block(256 * 1024, 'x');
    std::vector<std::string> files;
    for (int i = 0; i < 300; ++i) {
        files.push_back(folder.Write("f" + std::to_string(i), block));
    }
    ScriptedListPort port;
    ChecksumList list(port, false);
    list.AddItems(files);
    list.Cancel();
    list.WaitForRun();

    size_t notChecked = 0;
    std::string finished;
    for (const ListRow& row : list.Rows()) {
        if (row.Result == RowResult::NotChecked) {
            ++notChecked;
            EXPECT_TRUE(row.Computed.empty());
            continue;
        }
        // A finished row holds the file's true checksum.
        ASSERT_EQ(row.Result, RowResult::Computed);
        // All files have the same content, so the first finished checksum serves as the measure
        // for the others. A checksum taken from a file read only in part would differ.
        if (finished.empty()) {
            finished = row.Computed;
        }
        EXPECT_EQ(row.Computed, finished);
    }
    EXPECT_GT(notChecked, 0u);
    // The status must name the same number of unchecked files as the rows show.
    EXPECT_NE(port.Status.find("Cancelled: " + std::to_string(notChecked) + " files not checked."),
              std::string::npos);
    EXPECT_FALSE(list.Running());

    // A file dropped right after Cancel, while the cancelled run still winds down, is hashed in a
    // run of its own.
    list.AddItems(files);
    // No wait between Cancel and the next AddItems, so the new file arrives while the old run may
    // still be ending.
    list.Cancel();
    list.AddItems({folder.Write("late.txt", "abc")});
    list.WaitForRun();
    EXPECT_EQ(list.Rows().back().Result, RowResult::Computed);
    EXPECT_EQ(list.Rows().back().Computed, kAbc);
    const ListProgress& last = port.Progress.back();
    EXPECT_EQ(last.FilesDone, last.FilesTotal);
    // The new run starts its figures afresh: it counts only late.txt and none of the cancelled
    // files.
    EXPECT_EQ(last.FilesTotal, 1u);
}

TEST(ChecksumList, RowsDroppedWhileHashingJoinTheRun) {
    TempFolder folder;
    std::vector<std::string> files;
    for (int i = 0; i < 50; ++i) {
        files.push_back(folder.Write("f" + std::to_string(i), std::string(64 * 1024, 'y')));
    }
    ScriptedListPort port;
    ChecksumList list(port, false);
    list.AddItems(files);
    // Added without waiting, so the run of the first 50 files is normally still going. The new row
    // goes to the end, as row 51, and a single WaitForRun must cover both calls.
    list.AddItems({folder.Write("late.txt", "abc")});
    list.WaitForRun();
    ASSERT_EQ(list.Rows().size(), 51u);
    EXPECT_EQ(list.Rows().back().Computed, kAbc);
    for (const ListRow& row : list.Rows()) {
        EXPECT_EQ(row.Result, RowResult::Computed);
    }
    EXPECT_EQ(port.Rows, 51u);
}

TEST(ChecksumList, RowsBeingHashedSayBusyUntilTheirResult) {
    TempFolder folder;
    std::vector<std::string> files;
    for (int i = 0; i < 60; ++i) {
        files.push_back(folder.Write("f" + std::to_string(i), std::string(1 << 20, 'b')));
    }
    ScriptedListPort port;
    ChecksumList list(port, false);
    // The type is set before the files are added, so none of them is hashed with the default type
    // first. A slow type and 60 files of 1 MiB keep the run going long enough for the loop to
    // catch a row while it is busy.
    list.SetFileType(sums::ClassOfTypeName("Snefru-256"));
    list.AddItems(files);
    bool busySeen = false;
    // Polls in steps, as a window would, because the states in between can't be seen through
    // WaitForRun. At each step a row that is waiting or busy must show no checksum, which could be
    // one left from earlier.
    while (list.Running()) {
        list.Poll();
        for (const ListRow& row : list.Rows()) {
            busySeen = busySeen || row.Result == RowResult::Busy;
            if (row.Result == RowResult::Busy || row.Result == RowResult::Waiting) {
                EXPECT_TRUE(row.Computed.empty());
            }
        }
        const ListProgress& now = port.Progress.back();
        // Must hold at each step and not just at the end, or a progress bar would run past its
        // full length.
        EXPECT_LE(now.FilesDone, now.FilesTotal);
        EXPECT_LE(now.BytesDone, now.BytesTotal);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Running may turn false between two polls, so this takes over whatever results are left
    // before the rows are judged.
    list.WaitForRun();
    EXPECT_TRUE(busySeen);
    for (const ListRow& row : list.Rows()) {
        EXPECT_EQ(row.Result, RowResult::Computed);
    }
}

TEST(ChecksumList, SavedListsReadBackAsOk) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() + "/data/sub dir");
    // The names are chosen to be awkward: one has blanks in its folder and file name, and one
    // contains a backslash. In GNU lines a backslash in a name is written escaped, and sha256sum
    // must find the file under its plain name again.
    const std::vector<std::string> files = {folder.Write("data/a.txt", "abc"),
                                            folder.Write("data/sub dir/b c.txt", ""),
                                            folder.Write("data/odd\\name", "message digest")};
    ScriptedListPort port;
    ChecksumList list(port, false);
    list.AddItems({folder.Path() + "/data"});
    list.WaitForRun();

    // GNU lines, as sha256sum -c reads them in the list's folder.
    port.SaveAs = folder.Path() + "/data/SHA256SUMS";
    ASSERT_TRUE(list.SaveList());
    ASSERT_EQ(port.SaveDialogs.size(), 1u);
    EXPECT_EQ(port.SaveDialogs[0].FileName, folder.Path() + "/data/SHA256SUMS");
    // The names in the list are relative to the folder it is saved in, so the command has to run
    // there.
    const auto [output, status] = RunCommand("cd '" + folder.Path() + "/data' && sha256sum -c SHA256SUMS");
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "a.txt: OK\nodd\\name: OK\nsub dir/b c.txt: OK\n");
    EXPECT_EQ(port.Status, "3 lines saved to " + port.SaveAs + ".");

    // BSD tags, saved in the folder above: the names lead from there, and the list verifies as OK.
    port.SaveAs = folder.Path() + "/tags.txt";
    port.SaveFilter = 2;
    ASSERT_TRUE(list.SaveList());
    const auto [tagged, tagStatus] = RunCommand("cd '" + folder.Path() + "' && sha256sum -c tags.txt");
    EXPECT_EQ(tagStatus, 0) << tagged;
    ScriptedListPort again;
    // A new list with its own port reads the saved file, so no row or result of the first list can
    // help it. Three rows with the result OK show that writer and reader agree on the tags.
    ChecksumList reread(again, false);
    reread.AddItems({port.SaveAs});
    reread.WaitForRun();
    EXPECT_EQ(Results(reread), (std::vector<RowResult>(3, RowResult::Ok)));
}

TEST(ChecksumList, SaveKeepsFailedRowsOutAndAsksBeforeOverwriting) {
    TempFolder folder;
    folder.Write("good.txt", "abc");
    folder.Write("corrupt.txt", "abd");
    const std::string list =
        folder.Write("SHA256SUMS", std::string(kAbc) + "  good.txt\n" + kAbc + "  corrupt.txt\n");
    ScriptedListPort port;
    ChecksumList sums(port, false);
    sums.AddItems({list});
    sums.WaitForRun();

    // Declining the question leaves the list as it was.
    port.SaveAs = list;
    port.Answer = mrNo;
    // A declined question makes SaveList return false. The same call succeeds once the answer is
    // yes.
    EXPECT_FALSE(sums.SaveList());
    EXPECT_EQ(port.Messages.back(), "This file already exists. Overwrite it?");
    port.Answer = mrYes;
    ASSERT_TRUE(sums.SaveList());
    std::FILE* file = std::fopen(list.c_str(), "rb");
    // The buffer starts out as zeros and fread may fill all but its last byte, so the text ends in
    // a zero and can be turned into a string.
    char text[512] = {};
    std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // Only the good line is left. A checksum known to be wrong for its file isn't written, and the
    // status says that one row was left out.
    EXPECT_EQ(std::string(text), std::string(kAbc) + "  good.txt\n");
    EXPECT_NE(port.Status.find("1 rows without a valid checksum"), std::string::npos);
}

TEST(ChecksumList, ARefusedWriteSaysSoAndChangesNothing) {
    TempFolder folder;
    FakeFiles files;
    files.RefuseWrites = true;
    ScriptedListPort port;
    // The list writes through the given files object, which refuses, while a.txt is a real file in
    // the temporary folder.
    ChecksumList list(port, false, &files);
    list.AddItems({folder.Write("a.txt", "abc")});
    list.WaitForRun();
    // Takes the name and the form directly, so no dialog is involved and the only message is the
    // one about the failure.
    EXPECT_FALSE(list.SaveListAs(folder.Path() + "/SHA256SUMS", ListForm::Gnu));
    ASSERT_EQ(port.Messages.size(), 1u);
    EXPECT_EQ(port.Messages[0], "The list \r\n" + folder.Path() +
                                    "/SHA256SUMS\r\ncould not be saved; an existing file stays unchanged.");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/SHA256SUMS"));
}

TEST(ChecksumList, AnotherTypeHashesTheFilesWithoutAListAgain) {
    TempFolder folder;
    folder.Write("listed.txt", "abc");
    const std::string list = folder.Write("SHA256SUMS", std::string(kAbc) + "  listed.txt\n");
    ScriptedListPort port;
    ChecksumList sums(port, false);
    // The first row comes from a list, which fixes its type; the second is a plain file, which
    // follows the chosen type. The change to MD5 must hash only the second one again.
    sums.AddItems({list, folder.Write("plain.txt", "abc")});
    sums.WaitForRun();
    sums.SetFileType(sums::ClassOfTypeName("MD5"));
    sums.WaitForRun();
    ASSERT_EQ(sums.Rows().size(), 2u);
    EXPECT_EQ(sums.Rows()[0].Result, RowResult::Ok);
    EXPECT_EQ(sums.Rows()[0].Computed, kAbc);
    EXPECT_EQ(sums.Rows()[1].Computed, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sums.TypeText(sums.Rows()[1]), HashTypeName(sums::ClassOfTypeName("MD5")));

    // Types chosen one after the other while the rows are hashed: the last one counts, and the
    // run's figures count each row once.
    std::vector<std::string> more;
    for (int i = 0; i < 40; ++i) {
        more.push_back(folder.Write("more" + std::to_string(i), std::string(100000, 'm')));
    }
    sums.AddItems(more);
    // No wait between these calls, so the type changes while files are being hashed. A result that
    // still arrives for SHA1 must not end up in a row that now asks for SHA512.
    sums.SetFileType(sums::ClassOfTypeName("SHA1"));
    sums.SetFileType(sums::ClassOfTypeName("SHA512"));
    sums.WaitForRun();
    const ListProgress& last = port.Progress.back();
    EXPECT_EQ(last.FilesDone, last.FilesTotal);
    EXPECT_EQ(last.BytesDone, last.BytesTotal);
    // A SHA-512 checksum has 512 / 4 = 128 hex digits, a SHA-1 checksum 40, so the length alone
    // tells which type a row was hashed with.
    EXPECT_EQ(sums.Rows()[1].Computed.size(), 128u);
    EXPECT_EQ(sums.Rows().back().Computed.size(), 128u);
    EXPECT_EQ(sums.Rows()[0].Computed, kAbc) << "the list's row keeps its type";
}

// SHA-256 and MD5 together: one row per file and type, the list's rows untouched.
TEST(ChecksumList, SeveralTypesGiveARowPerFileAndType) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() + "/data");
    folder.Write("data/listed.txt", "abc");
    const std::string list = folder.Write("data/SHA256SUMS", std::string(kAbc) + "  listed.txt\n");
    const std::string a = folder.Write("data/a.txt", "abc");
    const std::string b = folder.Write("data/b.txt", "");
    const THashClass sha256 = sums::ClassOfTypeName("SHA256");
    const THashClass md5 = sums::ClassOfTypeName("MD5");
    ScriptedListPort port;
    ChecksumList sums(port, false);
    // The list stands between the two files on purpose: when the files get a second row each, its
    // row must keep its place between them.
    sums.AddItems({a, list, b});
    sums.WaitForRun();
    ASSERT_EQ(sums.Rows().size(), 3u);

    // Each plain file gets its rows side by side, in the order of the types given here. The list's
    // row isn't doubled, so 2 + 1 + 2 = 5 rows are expected.
    sums.SetFileTypes({sha256, md5});
    EXPECT_EQ(sums.FileTypes(), (std::vector<THashClass>{sha256, md5}));
    sums.WaitForRun();
    struct Expected {
        const char* Name;
        THashClass Class;
        const char* Computed;
        RowResult Result;
    };
    const Expected expected[] = {
        {"a.txt", sha256, kAbc, RowResult::Computed},
        {"a.txt", md5, "900150983cd24fb0d6963f7d28e17f72", RowResult::Computed},
        {"listed.txt", sha256, kAbc, RowResult::Ok},
        {"b.txt", sha256, kEmpty, RowResult::Computed},
        {"b.txt", md5, "d41d8cd98f00b204e9800998ecf8427e", RowResult::Computed},
    };
    ASSERT_EQ(sums.Rows().size(), std::size(expected));
    // The row count changed from 3 to 5, and the port's own count has to arrive at the same
    // number.
    EXPECT_EQ(port.Rows, sums.Rows().size()) << "the port was told of every row";
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ListRow& row = sums.Rows()[i];
        EXPECT_EQ(row.Name, expected[i].Name) << i;
        EXPECT_EQ(row.Class, expected[i].Class) << i;
        EXPECT_EQ(row.Computed, expected[i].Computed) << i;
        EXPECT_EQ(row.Result, expected[i].Result) << i;
    }
    // Each file counts its bytes once, though it gave two rows.
    EXPECT_EQ(port.Progress.back().BytesTotal, 3);
    // FilesDone goes up once for each row: a.txt and b.txt with two types make 4. The bytes are 3
    // + 0, and the list's file is in neither figure, because it isn't hashed again.
    EXPECT_EQ(port.Progress.back().FilesDone, 4u);

    // The actions work on the row's own type.
    sums.CopyChecksum(1);
    EXPECT_EQ(port.Copied, "900150983cd24fb0d6963f7d28e17f72");
    sums.OpenInMainWindow(1);
    EXPECT_EQ(port.Opened,
              (std::vector<std::string>{a, HashTypeName(md5), "900150983CD24FB0D6963F7D28E17F72"}));

    // Files added now get both rows; an empty choice changes nothing; one type gives one row again.
    sums.AddItems({folder.Write("data/c.txt", "message digest")});
    sums.WaitForRun();
    // The five rows from before and two for c.txt, SHA-256 in row 5 and MD5 in row 6.
    ASSERT_EQ(sums.Rows().size(), 7u);
    EXPECT_EQ(sums.Rows()[6].Computed, "f96b697d7cb7938d525a2f31aaf161d0");
    sums.SetFileTypes({});
    EXPECT_EQ(sums.Rows().size(), 7u);
    // Back to one type: each plain file is left with one row, which together with the list's row
    // makes 4. That row still says OK, so it wasn't hashed as MD5.
    sums.SetFileTypes({md5});
    sums.WaitForRun();
    ASSERT_EQ(sums.Rows().size(), 4u);
    EXPECT_EQ(port.Rows, 4u);
    EXPECT_EQ(sums.Rows()[0].Computed, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sums.Rows()[1].Result, RowResult::Ok);
    EXPECT_EQ(sums.Rows()[3].Name, "c.txt");
}

// A list of two types is written with BSD tags, and each type's program says OK for its lines.
TEST(ChecksumList, ASavedListOfTwoTypesVerifiesWithEachTypesProgram) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() + "/data/sub");
    folder.Write("data/a.txt", "abc");
    folder.Write("data/sub/b c.txt", "");
    ScriptedListPort port;
    ChecksumList list(port, false);
    list.SetFileTypes({sums::ClassOfTypeName("SHA256"), sums::ClassOfTypeName("MD5")});
    list.AddItems({folder.Path() + "/data"});
    list.WaitForRun();
    ASSERT_EQ(list.Rows().size(), 4u);

    port.SaveAs = folder.Path() + "/data/CHECKSUMS";
    port.SaveFilter = 1;  // GNU lines asked for: two types need tags all the same
    ASSERT_TRUE(list.SaveList());
    // With two types the proposed name is CHECKSUMS; with SHA-256 alone it was SHA256SUMS, which
    // would be wrong for the MD5 lines.
    EXPECT_EQ(port.SaveDialogs.back().FileName, folder.Path() + "/data/CHECKSUMS");
    const std::string in = "cd '" + folder.Path() + "/data' && ";
    // A tagged line begins with its type, so grep can pick out the lines for sha256sum and md5sum.
    // cksum reads the type from the tag and takes the whole list, which is why it names each file
    // twice.
    const struct {
        std::string Command;
        std::string Output;
    } checks[] = {
        {in + "grep '^SHA256 ' CHECKSUMS | sha256sum -c", "a.txt: OK\nsub/b c.txt: OK\n"},
        {in + "grep '^MD5 ' CHECKSUMS | md5sum -c", "a.txt: OK\nsub/b c.txt: OK\n"},
        {in + "cksum -c CHECKSUMS", "a.txt: OK\na.txt: OK\nsub/b c.txt: OK\nsub/b c.txt: OK\n"},
    };
    for (const auto& check : checks) {
        const auto [output, status] = RunCommand(check.Command);
        EXPECT_EQ(status, 0) << check.Command << "\n" << output;
        EXPECT_EQ(output, check.Output) << check.Command;
    }
    ScriptedListPort again;
    ChecksumList reread(again, false);
    reread.AddItems({port.SaveAs});
    reread.WaitForRun();
    // Two files with two types each, so four rows.
    EXPECT_EQ(Results(reread), (std::vector<RowResult>(4, RowResult::Ok)));
}

// Types changed while files are read, and Cancel: every row of a file ends with its own type's
// checksum or says "not checked", and the run's figures count each file once.
TEST(ChecksumList, TypesChangedOrCancelledWhileHashingLeaveNoStaleRow) {
    TempFolder folder;
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) {
        files.push_back(
            folder.Write("f" + std::to_string(i), std::string(200000, static_cast<char>('a' + i % 7))));
    }
    const THashClass sha1 = sums::ClassOfTypeName("SHA1");
    const THashClass sha512 = sums::ClassOfTypeName("SHA512");
    const THashClass md5 = sums::ClassOfTypeName("MD5");
    ScriptedListPort port;
    ChecksumList list(port, false);
    list.AddItems(files);
    // Neither call waits for the run before it, so results for an earlier choice can still be on
    // their way when the rows change.
    list.SetFileTypes({sha1, sha512});
    list.SetFileTypes({md5, sha1, sha512});
    list.WaitForRun();
    ASSERT_EQ(list.Rows().size(), 120u);
    EXPECT_EQ(port.Rows, 120u);
    const ListProgress& last = port.Progress.back();
    EXPECT_EQ(last.FilesDone, last.FilesTotal);
    EXPECT_EQ(last.BytesDone, last.BytesTotal);
    // Each file is read once for all three of its types: 40 times 200000 bytes, not three times as
    // many.
    EXPECT_EQ(last.BytesTotal, 40 * 200000);
    // Hex digits of MD5, SHA-1 and SHA-512, in the order of the last choice. Row i belongs to file
    // i / 3 and type i % 3: row 7 is file f2 with SHA-1, so 40 digits.
    const size_t widths[] = {32, 40, 128};
    for (size_t i = 0; i < list.Rows().size(); ++i) {
        EXPECT_EQ(list.Rows()[i].Result, RowResult::Computed) << i;
        EXPECT_EQ(list.Rows()[i].Computed.size(), widths[i % 3]) << i;
        EXPECT_EQ(list.Rows()[i].Name, "f" + std::to_string(i / 3)) << i;
    }

    list.SetFileTypes({sums::ClassOfTypeName("Snefru-256"), sha1});
    list.Cancel();
    list.WaitForRun();
    ASSERT_EQ(list.Rows().size(), 80u);
    // Goes through the rows in pairs, since each of the 40 files now has two. Either both rows are
    // finished, with 64 and 40 digits, or both say "not checked" and are empty; a checksum of the
    // previous types would have the wrong length or stand in an unchecked row.
    for (size_t i = 0; i < list.Rows().size(); i += 2) {
        const ListRow& first = list.Rows()[i];
        const ListRow& second = list.Rows()[i + 1];
        EXPECT_EQ(first.Result, second.Result) << "one read gives both rows of a file: " << i;
        if (first.Result == RowResult::NotChecked) {
            EXPECT_TRUE(first.Computed.empty() && second.Computed.empty()) << i;
        } else {
            EXPECT_EQ(first.Result, RowResult::Computed) << i;
            EXPECT_EQ(first.Computed.size(), 64u) << i;
            EXPECT_EQ(second.Computed.size(), 40u) << i;
        }
    }
}

// A folder is walked off the window's thread: AddItems returns before its files are rows, they
// come in batches as Poll takes them, and Cancel ends the walk with no row for what was not reached.
TEST(ChecksumList, AFolderIsWalkedInBatchesAndCancelEndsTheWalk) {
    TempFolder folder;
    constexpr size_t kFiles = 10000;
    std::filesystem::create_directories(folder.Path() + "/many/sub");
    for (size_t i = 0; i < kFiles; ++i) {
        // Odd numbers go straight into the folder and even ones into its subfolder, so the walk
        // has to go down a level to find them all.
        std::FILE* file = std::fopen(
            (folder.Path() + (i % 2 ? "/many/f" : "/many/sub/f") + std::to_string(i)).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("abc", file);
        std::fclose(file);
    }
    ScriptedListPort port;
    {
        // The inner block destroys this list before the next one walks the same folder with a port
        // of its own.
        ChecksumList list(port, false);
        list.AddItems({folder.Path() + "/many"});
        // Doesn't depend on how fast the walk is: files become rows only when Poll takes them, and
        // nothing has polled yet. The same holds for the Cancel below, which therefore leaves no
        // row at all.
        EXPECT_TRUE(list.Rows().empty()) << "no file is read on the caller's thread";
        EXPECT_TRUE(list.Running());
        EXPECT_EQ(port.Title, folder.Path() + "/many – Quandrel checksum list");
        // Cancelled before Poll made a row: the walk ends and leaves none.
        list.Cancel();
        list.WaitForRun();
        EXPECT_TRUE(list.Rows().empty());
        EXPECT_FALSE(list.Running());
        EXPECT_FALSE(port.Progress.back().Running);

        // Walked again to its end, every file is a row, handed to the port in batches.
        list.AddItems({folder.Path() + "/many"});
        list.WaitForRun();
        ASSERT_EQ(list.Rows().size(), kFiles);
        EXPECT_EQ(port.Rows, kFiles);
        // The cancelled walk inserted nothing, so these insertions all belong to the second walk.
        // More than one shows that the 10000 rows weren't handed over in a single step.
        EXPECT_GT(port.Insertions, 1u);
        // Hashing that caught up with the walk went on as one run.
        const ListProgress& last = port.Progress.back();
        EXPECT_FALSE(last.Running);
        EXPECT_EQ(last.FilesDone, kFiles);
        EXPECT_EQ(last.FilesTotal, kFiles);
        // 10000 files of 3 bytes make 30000. The factors are widened to int64_t to match the type
        // of the byte counts.
        EXPECT_EQ(last.BytesDone, int64_t{3} * static_cast<int64_t>(kFiles));
        EXPECT_EQ(last.BytesTotal, int64_t{3} * static_cast<int64_t>(kFiles));
        EXPECT_EQ(port.Status, "0 OK, 0 FAILED, 0 missing, 0 unreadable, 10000 computed.");
        for (const ListRow& row : list.Rows()) {
            ASSERT_EQ(row.Computed, kAbc) << row.Name;
        }
    }
    // Cancelled after some batches: every row is either done or not checked, none half-way.
    ScriptedListPort later;
    ChecksumList list(later, false);
    list.AddItems({folder.Path() + "/many"});
    // Polls until the first batch has become rows, so that Cancel meets a list that is partly
    // filled. The test of Running ends the loop should the run finish without giving a row.
    while (list.Rows().empty() && list.Running()) {
        list.Poll();
    }
    list.Cancel();
    list.WaitForRun();
    // Rows inserted before Cancel stay in the list, so the port must know exactly as many as the
    // list holds.
    EXPECT_EQ(later.Rows, list.Rows().size());
    for (const ListRow& row : list.Rows()) {
        if (row.Result == RowResult::NotChecked) {
            ASSERT_TRUE(row.Computed.empty()) << row.Name;
        } else {
            ASSERT_EQ(row.Result, RowResult::Computed) << row.Name;
            ASSERT_EQ(row.Computed, kAbc) << row.Name;
        }
    }
}

TEST(ChecksumList, RowActions) {
    TempFolder folder;
    const std::string list = folder.Write("MD5SUMS", "900150983cd24fb0d6963f7d28e17f72  a.txt\n");
    folder.Write("a.txt", "abc");
    ScriptedListPort port;
    ChecksumList sums(port, false);
    // The list comes first, so its row for a.txt has index 0 and b.txt has index 1.
    sums.AddItems({list, folder.Write("b.txt", "")});
    sums.WaitForRun();

    sums.CopyChecksum(0);
    EXPECT_EQ(port.Copied, "900150983cd24fb0d6963f7d28e17f72");
    // The main window takes the type's display name and its own hex.
    sums.OpenInMainWindow(0);
    EXPECT_EQ(port.Opened,
              (std::vector<std::string>{folder.Path() + "/a.txt", HashTypeName(sums::ClassOfTypeName("MD5")),
                                        "900150983CD24FB0D6963F7D28E17F72"}));
    // Removing a row moves the ones after it up, so b.txt is found at index 0 afterwards.
    sums.RemoveRows({0});
    ASSERT_EQ(sums.Rows().size(), 1u);
    EXPECT_EQ(port.Rows, 1u);
    EXPECT_EQ(sums.Rows()[0].Name, "b.txt");

    // Verify with a list that is none.
    port.OpenResults.push_back(folder.Path() + "/b.txt");
    // The name comes from the queued dialog result. b.txt is empty and so holds no checksum line,
    // which must give a message instead of an empty list without a word.
    sums.VerifyWithList();
    ASSERT_EQ(port.Messages.size(), 1u);
    EXPECT_EQ(port.Messages[0], "The file \r\n" + folder.Path() + "/b.txt\r\nholds no checksum lines.");
}

TEST(ChecksumList, WhatAListsSignatureSaysStandsAboveTheRows) {
    TempFolder folder;
    folder.Write("data.bin", "abc");
    const std::string in = folder.Write("SHA256SUMS.in", std::string(kAbc) + "  data.bin\n");
    const std::string list = folder.Path() + "/SHA256SUMS";
    // The signed copy goes to a separate file, so the input stays unsigned and can serve for the
    // last part of the test.
    Keys().SignOpenPgp('A', "clear", in, list);
    ScriptedListPort port;
    ChecksumList good(port, false);
    good.AddItems({list});
    good.WaitForRun();
    // The signature text around the lines must not become rows: one line was signed and one row
    // comes out.
    EXPECT_EQ(Results(good), (std::vector<RowResult>{RowResult::Ok}));
    EXPECT_EQ(port.Signature, "SHA256SUMS: good signature from " + Keys().UserId('A') + ", key " +
                                  Keys().Fingerprint('A') + " (certified in your keyring)");
    EXPECT_TRUE(port.SignatureTrusted);

    // Changed after signing: the list verifies nothing, and says why.
    std::string text = testing_keys::ReadAll(list);
    // Overwrites the last four digits of the checksum with 0000. The line keeps its length and
    // form, so it could still be read as a checksum line; it is the signature that gives the
    // change away.
    text.replace(text.find("  data.bin") - 4, 4, "0000");
    testing_keys::WriteAll(list, text);
    ScriptedListPort forgedPort;
    ChecksumList forged(forgedPort, false);
    forged.AddItems({list});
    forged.WaitForRun();
    // There are no rows at all, not even a failed one: after a bad signature the list's lines
    // aren't used.
    EXPECT_TRUE(forged.Rows().empty());
    EXPECT_EQ(
        forgedPort.Signature,
        "SHA256SUMS: BAD signature (OpenPGP): the list was changed after signing, or forged; its lines are "
        "not checked.");
    EXPECT_FALSE(forgedPort.SignatureTrusted);

    // An unsigned list says nothing about a signature.
    ScriptedListPort plainPort;
    ChecksumList plain(plainPort, false);
    plain.AddItems({in});
    plain.WaitForRun();
    EXPECT_EQ(plainPort.Signature, "");
}

TEST(ChecksumList, SpeaksBothLanguages) {
    TempFolder folder;
    ScriptedListPort port;
    ChecksumList list(port, true);
    // The texts are set by the constructor, before any file is added. The key joins control and
    // property name; it stays the same in both languages, and only the text behind it changes.
    EXPECT_EQ(port.Texts["Column_Ergebnis.caption"], "Ergebnis");
    EXPECT_EQ(port.Texts["Button_Speichern.caption"], "Als Liste &speichern …");
    EXPECT_EQ(port.Title, "Quandrel – Checksummenliste");
    EXPECT_EQ(list.ResultText(RowResult::Failed), "FEHLER");
    list.AddItems({folder.Write("a.txt", "abc")});
    list.WaitForRun();
    EXPECT_EQ(port.Status, "0 OK, 0 fehlerhaft, 0 fehlen, 0 nicht lesbar, 1 berechnet.");
    // Changing the language sends the captions to the port again, so a window that is already open
    // follows without being rebuilt, and ResultText answers in the new language from then on.
    list.SetLanguage(false);
    EXPECT_EQ(port.Texts["Column_Ergebnis.caption"], "Result");
    EXPECT_EQ(list.ResultText(RowResult::Missing), "missing");
}

}  // namespace
}  // namespace quandrel
