// -c of signed lists, with keys made at run time: the verdict on standard error before the file
// lines, standard output exactly what the signed lines give, and the exit status.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "hash/hash_types.h"
#include "signatures/throwaway_keys.h"
#include "sums/sums_run.h"
#include "sums_capture.h"

using namespace quandrel;
using namespace quandrel::sums;
using quandrel::testing_keys::ReadAll;
using quandrel::testing_keys::ThrowawayKeys;
using quandrel::testing_keys::WriteAll;

namespace {

// sha256sum's lines for the two files the lists name.
constexpr const char* kList =
    "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03  a.txt\n"
    "e258d248fda94c63753607f7c4494ee0fcbe92f1a76bfdac795c9d84101eb317  b.txt\n";
// signify's lists are in the BSD form.
constexpr const char* kBsdList =
    "SHA256 (a.txt) = 5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03\n"
    "SHA256 (b.txt) = e258d248fda94c63753607f7c4494ee0fcbe92f1a76bfdac795c9d84101eb317\n";
// Compared as the whole of standard output, so a verdict or warning that strayed there would fail
// the test.
constexpr const char* kBothOk = "a.txt: OK\nb.txt: OK\n";

// Runs the checker on lists signed with throwaway keys. The keys and their GnuPG home are shared
// by the suite, while each test works in a folder of its own.
class SignedCheckTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Types may have been registered by another suite of the same process.
        if (HashTypeList().empty()) {
            RegisterHashTypes();
        }
        // One set of keys for all tests, so a change to it, such as revoking R, stays in force for
        // the tests that run afterwards.
        keys = new ThrowawayKeys();
        ::setenv("GNUPGHOME", keys->GnupgHome().c_str(), 1);
    }
    static void TearDownTestSuite() {
        ::unsetenv("GNUPGHOME");
        delete keys;
        // Left null so that nothing can reach the deleted keys.
        keys = nullptr;
    }

    void SetUp() override {
        // Named after the running test, so lists and signatures of one test are not found beside
        // those of another.
        folder = keys->Folder() + "/" + testing::UnitTest::GetInstance()->current_test_info()->name();
        // Makes the last level only; the folder of the keys must be there already.
        std::filesystem::create_directory(folder);
        // The checksums in kList and kBsdList are of exactly these bytes, the line feed included.
        WriteAll(folder + "/a.txt", "hello\n");
        WriteAll(folder + "/b.txt", "world\n");
        // Only the path is set; each test writes the list itself. The name also gives the type,
        // which is why a message below can speak of SHA256 lines.
        list = folder + "/SHA256SUMS";
    }

    using Output = SumsOutput;

    static Output Run(const std::vector<std::string>& arguments) {
        SumsIo io;
        io.Threads = 2;
        return RunCaptured(arguments, io);
    }

    // Gives one full line of standard error, so expected texts are passed without a line feed and
    // several lines are joined by adding calls.
    std::string Said(const std::string& name, const std::string& text) const {
        return "quandrel: " + name + ": " + text + "\n";
    }
    // The ending tells where the key came from: the user's own keyring, or the file given with
    // --keyring.
    std::string GoodFromA(bool certified = true) const {
        return "Good signature from \"" + keys->UserId('A') + "\" (key " + keys->Fingerprint('A') +
               (certified ? ", certified in your keyring)" : ", from the keyring given with --keyring)");
    }

    static ThrowawayKeys* keys;
    std::string folder;
    std::string list;
};

ThrowawayKeys* SignedCheckTest::keys = nullptr;

TEST_F(SignedCheckTest, OpenPgpListsGiveTheirVerdictBeforeTheFiles) {
    struct Case {
        const char* Name;
        // Called with the list's path just before the run. It must leave the list there, and any
        // detached signature beside it.
        std::function<void(const std::string& list)> Sign;  // writes the list and its signature
        std::string Checked;                                // the list given to -c, beside list
        // Called after the run. %SIG stands for the path of the detached signature, which depends
        // on the case's number and is filled in by the loop.
        std::function<std::string()> Err;                   // after "quandrel: LIST: "
        std::string Out;
        int Status;
    };
    ThrowawayKeys& k = *keys;
    const std::vector<Case> cases = {
        {"clear-signed",
         [&](const std::string& l) {
             // The plain text goes to another file because the signed message itself takes the
             // list's name.
             WriteAll(l + ".in", kList);
             k.SignOpenPgp('A', "clear", l + ".in", l);
         },
         "", [&] { return GoodFromA(); }, kBothOk, 0},
        {"detached binary .gpg",
         [&](const std::string& l) {
             // The list must be complete before it is signed, since a detached signature covers
             // its exact bytes.
             WriteAll(l, kList);
             k.SignOpenPgp('A', "binary", l, l + ".gpg");
         },
         "", [&] { return GoodFromA(); }, kBothOk, 0},
        {"detached armored .asc",
         [&](const std::string& l) {
             WriteAll(l, kList);
             k.SignOpenPgp('A', "armor", l, l + ".asc");
         },
         "", [&] { return GoodFromA(); }, kBothOk, 0},
        {"detached armored .sign",
         [&](const std::string& l) {
             WriteAll(l, kList);
             k.SignOpenPgp('A', "armor", l, l + ".sign");
         },
         "", [&] { return GoodFromA(); }, kBothOk, 0},
        {"detached list changed after signing",
         [&](const std::string& l) {
             WriteAll(l, kList);
             k.SignOpenPgp('A', "binary", l, l + ".gpg");
             // The added line is well formed, so only the signature can be the reason for refusing
             // the list. Standard output stays empty: even a.txt and b.txt, which are unchanged,
             // are not checked.
             WriteAll(l, std::string(kList) + std::string(64, '0') + "  c.txt\n");
         },
         "", [&] { return "BAD signature in %SIG: no file of this list is checked"; }, "", 1},
        {"clear-signed text changed after signing",
         [&](const std::string& l) {
             WriteAll(l + ".in", kList);
             k.SignOpenPgp('A', "clear", l + ".in", l + ".asc");
             std::string text = ReadAll(l + ".asc");
             // Changes the first name inside the signed text to one of the same length. The
             // untouched message remains beside the list as .asc and must not rescue it.
             text.replace(text.find("a.txt"), 5, "c.txt");
             WriteAll(l, text);
         },
         "", [&] { return "BAD signature: no file of this list is checked"; }, "", 1},
        {"clear-signed with dash-escaped lines and trailing blanks",
         [&](const std::string& l) {
             // Position 71 is the end of the first line: 64 digits, two spaces and the five
             // letters of a.txt. The blanks therefore stand before its line feed, where a
             // clear-text signature does not count them. The line with the leading dash is escaped
             // when signed and, once read back, is the one improperly formatted line.
             WriteAll(l + ".in", "- not a list line\n" + std::string(kList).insert(71, " \t"));
             k.SignOpenPgp('A', "clear", l + ".in", l);
         },
         "", [&] { return GoodFromA() + "\nquandrel: WARNING: 1 line is improperly formatted"; }, kBothOk, 0},
        {"clear-signed with a signature that cannot be read",
         [&](const std::string& l) {
             WriteAll(l + ".in", kList);
             k.SignOpenPgp('A', "clear", l + ".in", l + ".in.asc");
             std::string text = ReadAll(l + ".in.asc");
             // The marker has 29 characters and its line feed makes 30, so the cut falls at the
             // start of the following line. The line feed added next gives the empty line that
             // comes before the armored data.
             const size_t block = text.find("-----BEGIN PGP SIGNATURE-----") + 30;
             WriteAll(l, text.substr(0, block) + "\nAAAAjunk\n-----END PGP SIGNATURE-----\n");
         },
         "",
         [&] {
             // A signature that cannot be read proves nothing either way: the list is reported as
             // not authenticated, but its files are checked and the status is 0, unlike after a
             // BAD signature.
             return "signature cannot be checked: the signature of the clear-signed text cannot be read; the "
                    "list is "
                    "not authenticated";
         },
         kBothOk, 0},
        {"revoked key",
         [&](const std::string& l) {
             WriteAll(l, kList);
             // Signed before the revocation, as gpg does not sign with a revoked key.
             k.SignOpenPgp('R', "binary", l, l + ".gpg");
             k.RevokeR();
         },
         "",
         [&] {
             return "key revoked " + k.Fingerprint('R') +
                    " (signature in %SIG); the list is not authenticated";
         },
         kBothOk, 0},
        {"expired key",
         [&](const std::string& l) {
             // Expiry is handled like revocation: a notice, then the usual check with status 0.
             WriteAll(l, kList);
             k.SignOpenPgp('E', "binary", l, l + ".gpg");
         },
         "",
         [&] {
             return "key expired " + k.Fingerprint('E') +
                    " (signature in %SIG); the list is not authenticated";
         },
         kBothOk, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The index comes from the address of c, so c must stay a reference into the vector. The
        // lists become 0SUMS, 1SUMS and so on, which keeps each case away from the signatures of
        // the others.
        const std::string l = folder + "/" + std::to_string(&c - cases.data()) + "SUMS";
        c.Sign(l);
        const Output output = Run({"-c", l});
        std::string err = c.Err();
        for (const char* suffix : {".gpg", ".asc", ".sign"}) {
            // The first suffix that exists is filled in, after which %SIG is gone and the others
            // are passed over. A file with "SIGNED MESSAGE" in it is a whole clear-signed list,
            // not a detached signature.
            if (err.find("%SIG") != std::string::npos && std::filesystem::exists(l + suffix) &&
                ReadAll(l + suffix).find("SIGNED MESSAGE") == std::string::npos) {
                err.replace(err.find("%SIG"), 4, l + suffix);
            }
        }
        EXPECT_EQ(output.Err, Said(l, err));
        EXPECT_EQ(output.Out, c.Out);
        EXPECT_EQ(output.Status, c.Status);
    }
}

TEST_F(SignedCheckTest, OnlyTheSignedTextOfAClearSignedListIsRead) {
    WriteAll(list + ".in", kList);
    keys->SignOpenPgp('A', "clear", list + ".in", list + ".asc");
    // evil.tar holds what its line says; it is still never checked, however the line is put.
    WriteAll(folder + "/evil.tar", "hello\n");
    // The same digest as a.txt, because the content is the same. If the line were read, the file
    // would pass and "evil.tar: OK" would appear in the output.
    const std::string evil = "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03  evil.tar\n";
    // One line before the message and one after it, hence the 2 in the warning.
    WriteAll(list, evil + ReadAll(list + ".asc") + evil);
    const Output output = Run({"-c", list});
    EXPECT_EQ(output.Err, Said(list, GoodFromA()) + Said(list, "2 lines outside the signed text ignored"));
    EXPECT_EQ(output.Out, kBothOk);
    EXPECT_EQ(output.Status, 0);

    // A clear-signed message cut off before its signature signs nothing.
    const std::string text = ReadAll(list + ".asc");
    // Without the signature block there is no end to the signed text, so not even its well-formed
    // lines count. That leaves nothing to check, and the status is 1.
    WriteAll(list, text.substr(0, text.find("-----BEGIN PGP SIGNATURE")));
    const Output cut = Run({"-c", list});
    EXPECT_EQ(cut.Err, Said(list,
                            "signature cannot be checked: the clear-signed text is not closed by a "
                            "signature; the list is not authenticated") +
                           Said(list, "no properly formatted SHA256 checksum lines found"));
    EXPECT_EQ(cut.Out, "");
    EXPECT_EQ(cut.Status, 1);
}

TEST_F(SignedCheckTest, KeysFromAKeyringFileOrMissing) {
    WriteAll(list, kList);
    keys->SignOpenPgp('A', "binary", list, list + ".gpg");
    const std::string sig = list + ".gpg";
    // Expected twice below: for a keyring without the key and for an empty GnuPG home.
    const std::string missing = "no public key " + keys->Fingerprint('A') + " for the OpenPGP signature in " +
                                sig + "; the list is not authenticated; import it with: gpg --recv-keys " +
                                keys->Fingerprint('A');
    // The temporary GnuPG home of a keyring file is gone afterwards.
    const std::string tmp = folder + "/tmp";
    std::filesystem::create_directory(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    // GNUPGHOME still has A's key, yet the verdict must name the keyring file as the source.
    const Output given = Run({"-c", "--keyring", keys->ExportKeyring('A', "a.gpg"), list});
    EXPECT_EQ(given.Err, Said(list, GoodFromA(false)));
    EXPECT_EQ(given.Out, kBothOk);
    EXPECT_EQ(given.Status, 0);
    // A keyring with another key: the signer's key is missing; the files are checked.
    const Output wrong = Run({"-c", "--keyring", keys->ExportKeyring('B', "b.gpg"), list});
    EXPECT_EQ(wrong.Err, Said(list, missing));
    EXPECT_EQ(wrong.Out, kBothOk);
    EXPECT_EQ(wrong.Status, 0);
    ::unsetenv("TMPDIR");
    // Covers both runs above, the one that found the key and the one that did not.
    EXPECT_TRUE(std::filesystem::is_empty(tmp));

    // An empty GnuPG home: the key is missing.
    const std::string empty = folder + "/empty-home";
    std::filesystem::create_directory(empty);
    ::setenv("GNUPGHOME", empty.c_str(), 1);
    // The line after this puts the shared home back at once, because later tests sign and check
    // with it.
    const Output none = Run({"-c", list});
    ::setenv("GNUPGHOME", keys->GnupgHome().c_str(), 1);
    EXPECT_EQ(none.Err, Said(list, missing));
    EXPECT_EQ(none.Out, kBothOk);
    EXPECT_EQ(none.Status, 0);
}

TEST_F(SignedCheckTest, ARequiredSignatureOrKeyFailsBeforeAnyFileIsRead) {
    WriteAll(list, kList);
    const Output unsigned_ = Run({"-c", list});
    // Without a demand for a signature, an unsigned list passes without a word.
    EXPECT_EQ(unsigned_.Err, "");
    EXPECT_EQ(unsigned_.Out, kBothOk);

    const Output required = Run({"-c", "--require-signature", list});
    EXPECT_EQ(required.Err, Said(list, "no signature found; the list is not authenticated") +
                                Said(list, "a good signature is required; no file of this list is checked"));
    // Both files would match, so the empty output shows that the refusal comes before the check.
    EXPECT_EQ(required.Out, "");
    EXPECT_EQ(required.Status, 1);

    keys->SignOpenPgp('A', "armor", list, list + ".sig");
    // --key is a demand in itself, with no need for --require-signature. The signature is good and
    // is reported as such, but the list is still refused since another key made it.
    const Output other = Run({"-c", "--key", keys->Fingerprint('B'), list});
    EXPECT_EQ(other.Err,
              Said(list, GoodFromA()) + Said(list, "not signed by the key " + keys->Fingerprint('B') +
                                                       "; no file of this list is checked"));
    EXPECT_EQ(other.Out, "");
    EXPECT_EQ(other.Status, 1);

    const Output pinned = Run({"-c", "--key", keys->Fingerprint('A'), list});
    EXPECT_EQ(pinned.Err, Said(list, GoodFromA()));
    EXPECT_EQ(pinned.Out, kBothOk);
    EXPECT_EQ(pinned.Status, 0);
}

TEST_F(SignedCheckTest, SignifyListsWithTheListInsideTheSignature) {
    const std::string sig = folder + "/SHA256.sig";
    WriteAll(folder + "/SHA256", kBsdList);
    // With true the list is put inside the signature file, so the .sig is what -c is given below.
    keys->SignSignify(folder + "/SHA256", sig, true);
    const std::string number = keys->SignifyKeyNumber();
    const Output good = Run({"-c", "--keyring", keys->SignifyPublicKey(), sig});
    EXPECT_EQ(good.Err, Said(sig, "Good signature from key " + number + " (signify, " +
                                      keys->SignifyPublicKey() + ")"));
    EXPECT_EQ(good.Out, kBothOk);
    EXPECT_EQ(good.Status, 0);

    // Without --keyring the key is looked for among the installed ones; none here has its number.
    const Output missing = Run({"-c", sig});
    // A missing key is no forgery: the embedded list is still read, its files are checked and the
    // status is 0.
    EXPECT_EQ(missing.Err,
              Said(sig, "no public key " + number +
                            " for the signify signature; the list is not authenticated; name the "
                            "publisher's key with --keyring KEY.pub"));
    EXPECT_EQ(missing.Out, kBothOk);
    EXPECT_EQ(missing.Status, 0);

    std::string forged = ReadAll(sig);
    // Both names have seven characters with their brackets, so only the signed text changes and
    // the signature lines stay as they were.
    forged.replace(forged.find("(b.txt)"), 7, "(a.txt)");
    WriteAll(sig, forged);
    const Output bad = Run({"-c", "--keyring", keys->SignifyPublicKey(), sig});
    EXPECT_EQ(bad.Err, Said(sig, "BAD signature: no file of this list is checked"));
    EXPECT_EQ(bad.Out, "");
    EXPECT_EQ(bad.Status, 1);
}

TEST_F(SignedCheckTest, MinisignSignaturesAndTheirTrustedComment) {
    WriteAll(list, kList);
    const std::string sig = list + ".minisig";
    const std::string good = "Good signature from key " + keys->MinisignKeyNumber() + " (minisign, " +
                             keys->MinisignPublicKey() + "), trusted comment: release 1.0";
    // Both kinds of signature must lead to the same verdict. Each round writes the .minisig anew.
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy" : "prehashed");
        keys->SignMinisign(list, "release 1.0", legacy);
        const Output output = Run({"-c", "--keyring", keys->MinisignPublicKey(), list});
        EXPECT_EQ(output.Err, Said(list, good));
        EXPECT_EQ(output.Out, kBothOk);
        EXPECT_EQ(output.Status, 0);
    }
    std::string comment = ReadAll(sig);
    // In minisign a second signature covers the trusted comment. The list and its own signature
    // still agree here, and the list must be refused all the same.
    comment.replace(comment.find("release 1.0"), 11, "release 2.0");
    WriteAll(sig, comment);
    const Output changedComment = Run({"-c", "--keyring", keys->MinisignPublicKey(), list});
    EXPECT_EQ(changedComment.Err,
              Said(list, "BAD signature in " + sig +
                             " (the trusted comment was changed): no file of this list is checked"));
    EXPECT_EQ(changedComment.Status, 1);

    // Replaces the altered signature file, so the failure below can come from the changed list
    // alone.
    keys->SignMinisign(list, "release 1.0", false);
    WriteAll(list, std::string(kList) + std::string(64, '0') + "  c.txt\n");
    const Output changedList = Run({"-c", "--keyring", keys->MinisignPublicKey(), list});
    // The remark about the trusted comment is absent, which tells this failure from the one
    // before.
    EXPECT_EQ(changedList.Err, Said(list, "BAD signature in " + sig + ": no file of this list is checked"));
    EXPECT_EQ(changedList.Out, "");
    EXPECT_EQ(changedList.Status, 1);
}

}  // namespace
