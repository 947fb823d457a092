// Opening signed lists at the layer below the command line: where keys and signatures are found,
// which text is handed on, and the verdicts the command-line tests do not reach.
#include "signatures/signed_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "hash/hash.h"
#include "throwaway_keys.h"

using namespace quandrel;
using namespace quandrel::signatures;
using quandrel::testing_keys::ReadAll;
using quandrel::testing_keys::Shell;
using quandrel::testing_keys::ThrowawayKeys;
using quandrel::testing_keys::WriteAll;

namespace {

constexpr const char* kList = "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03  a.txt\n";

class SignedListTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        keys = new ThrowawayKeys();
        ::setenv("GNUPGHOME", keys->GnupgHome().c_str(), 1);
    }
    static void TearDownTestSuite() {
        ::unsetenv("GNUPGHOME");
        delete keys;
        keys = nullptr;
    }
    void SetUp() override {
        folder = keys->Folder() + "/" + testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directory(folder);
        list = folder + "/SUMS";
    }

    struct Opened {
        SignedList List;
        std::string Text;
    };
    static Opened Open(const std::string& path, const SignatureOptions& options = {}) {
        Opened opened{OpenSignedList(path, OpenFileStream(path), options), ""};
        uint8_t block[4096];
        for (int64_t n; (n = opened.List.Stream->Read(block, sizeof block)) > 0;) {
            opened.Text.append(reinterpret_cast<const char*>(block), static_cast<size_t>(n));
        }
        return opened;
    }

    static ThrowawayKeys* keys;
    std::string folder;
    std::string list;
};

ThrowawayKeys* SignedListTest::keys = nullptr;

TEST_F(SignedListTest, AnUnsignedListIsHandedOnWholeWithoutAVerdict) {
    // Longer than the part looked at first, so that the rest comes from the file as it is read.
    std::string text;
    while (text.size() < 200000) {
        text += kList;
    }
    WriteAll(list, text);
    const Opened opened = Open(list);
    EXPECT_FALSE(opened.List.Signed);
    EXPECT_EQ(opened.List.Verdict.What, Verdict::Kind::None);
    EXPECT_EQ(opened.Text, text);
}

TEST_F(SignedListTest, ASignedListLargerThanTheLimitIsNotRead) {
    // Most likely the download itself, named as the list, with its signature beside it.
    WriteAll(list, std::string(100000, 'x'));
    WriteAll(list + ".sig", "not looked at");
    SignatureOptions options;
    options.SignedListLimit = 99999;
    const Opened opened = Open(list, options);
    EXPECT_EQ(opened.List.Verdict.What, Verdict::Kind::Failed);
    EXPECT_EQ(opened.List.Verdict.Detail, "a signed list larger than 0 MiB is not read");
    EXPECT_EQ(opened.Text, "");
    options.SignedListLimit = 100000;
    EXPECT_EQ(Open(list, options).List.Verdict.Detail, "not a detached OpenPGP signature");
}

TEST_F(SignedListTest, AKeyOnlyPresentInTheKeyringIsGoodButNotCertified) {
    // A second home that holds A's public key without trusting it.
    const std::string home = folder + "/home";
    std::filesystem::create_directory(home);
    const std::string keyring = keys->ExportKeyring('A', "SignedListTest-a.gpg");
    Shell("gpg --batch --quiet --homedir " + home + " --import " + keyring);
    WriteAll(list, kList);
    keys->SignOpenPgp('A', "binary", list, list + ".gpg");
    ::setenv("GNUPGHOME", home.c_str(), 1);
    const Opened opened = Open(list);
    ::setenv("GNUPGHOME", keys->GnupgHome().c_str(), 1);
    Shell("gpgconf --homedir " + home + " --kill all");
    EXPECT_EQ(opened.List.Verdict.What, Verdict::Kind::Good);
    EXPECT_FALSE(opened.List.Verdict.Certified);
    EXPECT_EQ(opened.List.Verdict.Signer, keys->UserId('A'));
    EXPECT_EQ(VerdictLine(opened.List.Verdict), "Good signature from \"" + keys->UserId('A') + "\" (key " +
                                                    keys->Fingerprint('A') +
                                                    ", present in your keyring but not certified)");
}

TEST_F(SignedListTest, SignaturesBesideTheListAndNamedOnes) {
    WriteAll(list, kList);
    // Node's layout: a clear-signed copy (.asc) and a detached signature (.sig) beside the list.
    WriteAll(folder + "/in", kList);
    keys->SignOpenPgp('A', "clear", folder + "/in", list + ".asc");
    keys->SignOpenPgp('A', "binary", list, list + ".sig");
    const Opened node = Open(list);
    EXPECT_EQ(node.List.Verdict.What, Verdict::Kind::Good);
    EXPECT_EQ(node.List.Verdict.SignatureFile, list + ".sig");
    EXPECT_EQ(node.Text, kList);

    // A clear-signed file or a signed message named as the detached signature proves nothing
    // about this list.
    SignatureOptions named;
    named.SignatureFile = list + ".asc";
    EXPECT_EQ(Open(list, named).List.Verdict.What, Verdict::Kind::Failed);
    Shell("gpg --batch --quiet --yes --homedir " + keys->GnupgHome() + " --local-user " +
          keys->Fingerprint('A') + " --output " + folder + "/message.gpg --sign " + folder + "/in");
    named.SignatureFile = folder + "/message.gpg";
    const Opened message = Open(list, named);
    EXPECT_EQ(message.List.Verdict.What, Verdict::Kind::Failed);
    EXPECT_EQ(message.List.Verdict.Detail, "not a detached OpenPGP signature");

    named.SignatureFile = folder + "/absent.sig";
    EXPECT_EQ(VerdictLine(Open(list, named).List.Verdict),
              "signature in " + folder + "/absent.sig cannot be checked: cannot read " + folder +
                  "/absent.sig: No such file or directory; the list is not authenticated");
}

TEST_F(SignedListTest, SignifyKeysInstalledOrGivenAndDetachedSignatures) {
    const std::string installed = folder + "/etc-signify";
    std::filesystem::create_directory(installed);
    std::filesystem::copy_file(keys->SignifyPublicKey(), installed + "/quandrel-test.pub");
    WriteAll(installed + "/other.pub", ReadAll(keys->MinisignPublicKey()));
    WriteAll(list, kList);
    keys->SignSignify(list, list + ".sig", false);
    SignatureOptions options;
    options.SystemKeys = installed;
    const Opened detached = Open(list, options);
    EXPECT_EQ(detached.List.Verdict.What, Verdict::Kind::Good);
    EXPECT_EQ(detached.List.Verdict.Format, SignatureFormat::Signify);
    EXPECT_EQ(detached.List.Verdict.Signer, installed + "/quandrel-test.pub");
    EXPECT_EQ(detached.Text, kList);
    // Ed25519 is deterministic: the same text signed again gives the same signature.
    const std::string first = ReadAll(list + ".sig");
    keys->SignSignify(list, list + ".sig", false);
    EXPECT_EQ(ReadAll(list + ".sig"), first);

    // The minisign key has another number: the signer's key is missing, whatever the maths says.
    options.Keyring = keys->MinisignPublicKey();
    EXPECT_EQ(Open(list, options).List.Verdict.What, Verdict::Kind::KeyMissing);
    // A GnuPG keyring is no signify key.
    options.Keyring = keys->ExportKeyring('A', "SignifyKeys-a.gpg");
    const Opened wrongKind = Open(list, options);
    EXPECT_EQ(wrongKind.List.Verdict.What, Verdict::Kind::Failed);
    EXPECT_EQ(wrongKind.List.Verdict.Detail, options.Keyring + " is no signify or minisign public key");
}

}  // namespace
