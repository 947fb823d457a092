// Load of a signed sums list: the verdict in the status line and, for anything but a good
// signature, in a message box; a bad signature fails the load and leaves the reference alone.
#include <stdlib.h>
#include <sys/stat.h>

#include "signatures/throwaway_keys.h"
#include "workbench_fixture.h"

using namespace quandrel;
using quandrel::testing_keys::ReadAll;
using quandrel::testing_keys::ThrowawayKeys;
using quandrel::testing_keys::WriteAll;

namespace {

// The SHA-256 of "abc" in lower case; the tests expect it in the field in upper case. The name is
// relative to the list's folder: /data plus sub/abc.txt gives the path the fixture puts into
// Edit_Dateipfad.
constexpr const char* kList =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  sub/abc.txt\n";
constexpr const char* kListPath = "/data/SHA256SUMS";

// The keys are shared by the whole suite, while the constructor signs the list anew and points
// GNUPGHOME at the keys before each test. That also undoes the empty home set by the missing-key
// test.
class SignedListLoadTest : public WorkbenchTest {
protected:
    static void SetUpTestSuite() { keys = new ThrowawayKeys(); }
    static void TearDownTestSuite() {
        ::unsetenv("GNUPGHOME");
        // Deleted only after GNUPGHOME is unset, so the variable does not outlast the keys it
        // refers to.
        delete keys;
        keys = nullptr;
    }
    SignedListLoadTest() {
        ::setenv("GNUPGHOME", keys->GnupgHome().c_str(), 1);
        port.SetFieldText(Field::Edit_Dateipfad, "/data/sub/abc.txt");
        // A marker value: if it is still there after a load, the reference was left alone.
        port.SetFieldText(Field::File_Checksumme, "before");
        WriteAll(keys->Folder() + "/list", kList);
        keys->SignOpenPgp('A', "clear", keys->Folder() + "/list", keys->Folder() + "/list.asc");
        signedList = ReadAll(keys->Folder() + "/list.asc");
    }

    static ThrowawayKeys* keys;
    std::string signedList;
};

ThrowawayKeys* SignedListLoadTest::keys = nullptr;

TEST_F(SignedListLoadTest, AGoodSignatureIsShownWithTheLoadedReference) {
    files.Files[kListPath] = signedList;
    UseGerman(true);
    port.DialogResults = {kListPath};
    wb.Button_DateiLadenClick();
    EXPECT_EQ(port.Status, "Checksumme geladen; gültige Signatur von " + keys->UserId('A') + ", Schlüssel " +
                               keys->Fingerprint('A') + " (im Schlüsselbund beglaubigt)");
    UseGerman(false);
    // Each dialog takes one result off the queue, so the second load needs its own.
    port.DialogResults = {kListPath};
    wb.Button_DateiLadenClick();
    EXPECT_EQ(port.Status, "Checksum loaded; good signature from " + keys->UserId('A') + ", key " +
                               keys->Fingerprint('A') + " (certified in your keyring)");
    EXPECT_EQ(port.FieldText(Field::File_Checksumme),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SignedListLoadTest, ABadSignatureFailsTheLoad) {
    std::string forged = signedList;
    // Changes six digits inside the signed text and leaves the signature block as it was, so the
    // signature no longer fits. Were the digits not found, replace would throw, and the test could
    // not pass on an unforged list.
    forged.replace(forged.find("ba7816"), 6, "000000");
    files.Files[kListPath] = forged;
    port.DialogResults = {kListPath};
    wb.Button_DateiLadenClick();
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts().back(),
              std::string("The signature of the list \r\n") + kListPath +
                  "\r\nis BAD (OpenPGP): the list was changed after signing, or forged, and is not loaded.");
    EXPECT_EQ(port.Status, "BAD signature: the list was not loaded");
    EXPECT_EQ(port.FieldText(Field::File_Checksumme), "before");
    const std::vector<std::string> log = LogEntries();
    ASSERT_GE(log.size(), 2u);
    // The entry before the last one is checked; the size assertion above keeps this index in
    // range.
    EXPECT_EQ(log[log.size() - 2], today + ": (OTHER) Can´t open checksum-list: BAD signature");

    // On the command line the load fails as any failed load does.
    files.Files[kListPath] = forged;
    // The path is passed in directly, so no dialog result is scripted, and the failure shows in
    // the return value.
    EXPECT_FALSE(wb.LoadChecksumFile("File", true, kListPath));
}

TEST_F(SignedListLoadTest, AMissingKeyIsWarnedOfAndTheListStillLoads) {
    files.Files[kListPath] = signedList;
    // An empty home stands for a user who never imported the key: the list and its signature are
    // intact, but there is nothing to verify them with.
    const std::string empty = keys->Folder() + "/empty-home";
    ::mkdir(empty.c_str(), 0700);
    ::setenv("GNUPGHOME", empty.c_str(), 1);
    port.DialogResults = {kListPath};
    wb.Button_DateiLadenClick();
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts().back(), "The public key \r\n" + keys->Fingerprint('A') +
                                     "\r\nof the signature of the list \r\n" + kListPath +
                                     "\r\nis missing; the list is not authenticated. Import it with: gpg "
                                     "--recv-keys " +
                                     keys->Fingerprint('A'));
    EXPECT_EQ(port.Status, "Checksum loaded; the list is not authenticated");
    // Unlike after a bad signature, the marker "before" has been replaced: a missing key warns but
    // does not stop the load.
    EXPECT_EQ(port.FieldText(Field::File_Checksumme),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
}

}  // namespace
