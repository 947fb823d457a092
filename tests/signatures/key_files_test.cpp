// signify and minisign files, Base64, and the Ed25519 check itself.
#include "signatures/key_files.h"

#include <gtest/gtest.h>

#include "signatures/ed25519.h"

using namespace quandrel::signatures;

namespace {

// The loop variable is unsigned char so that a byte from 0x80 up gives an index of 8 to 15 into
// kHex. With a signed char the shift would give a negative index.
std::string Hex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Takes two digits per byte, so the input needs an even number of them: an odd last digit would
// become a byte of its own. std::stoi throws when a pair does not start with a hex digit.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

TEST(Base64, StrictWithPadding) {
    struct Case {
        const char* In;
        std::optional<std::string> Out;
    };
    // Each refused row breaks one rule: too little padding, a single digit before the padding,
    // text after the padding, a line feed, '-' from the URL alphabet, padding in front. Empty
    // input is valid and gives an empty string, which is not the same as nullopt.
    const Case cases[] = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYmE=", "fooba"},
        {"Zg=", std::nullopt},
        {"Z===", std::nullopt},
        {"Zg==Zg==", std::nullopt},
        {"Zm9v\n", std::nullopt},
        {"Zm-v", std::nullopt},
        {"=m9v", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeBase64(c.In), c.Out) << c.In;
    }
}

TEST(KeyFiles, AlgorithmTagAndSizesAreCheckedBeforeAnything) {
    // "Ed" | key number 0102030405060708 | 32 key bytes
    const std::string key =
        "untrusted comment: k\nRWQBAgMEBQYHCAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n";
    const auto read = ReadPublicKey(key);
    ASSERT_TRUE(read);
    // The number is printed last byte first: stored 01 02 ... 08 reads 0807060504030201.
    EXPECT_EQ(KeyNumberText(read->Number), "0807060504030201");
    // A key is 2 + 8 + 32 = 42 bytes, a multiple of three, so its Base64 has no padding and a
    // closing '=' betrays a wrong size. The signature readers must refuse these texts as well.
    for (
        const std::string& wrong : {
            std::string(
                "untrusted comment: k\nRUQBAgMEBQYHCAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"),  // "ED"
            std::string("trusted comment: k\nRWQBAgMEBQYHCAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"),
            std::string(
                "untrusted comment: k\nRWQBAgMEBQYHCAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\n"),  // short
            std::string("untrusted comment: k\n"),
        }) {
        EXPECT_FALSE(ReadPublicKey(wrong)) << wrong;
        EXPECT_FALSE(ReadSignifySignature(wrong)) << wrong;
        EXPECT_FALSE(ReadMinisignSignature(wrong)) << wrong;
    }
}

TEST(Ed25519, PublishedVectorAndAnyChangedByte) {
    // RFC 8032, section 7.1, test 2: a one-byte message.
    Ed25519Key key;
    Ed25519Signature signature;
    const std::string k = FromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
    const std::string s = FromHex(
        "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
        "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
    std::copy(k.begin(), k.end(), key.begin());
    std::copy(s.begin(), s.end(), signature.begin());
    std::string error;
    EXPECT_EQ(VerifyEd25519(key, signature, "\x72", error), true) << error;
    EXPECT_EQ(VerifyEd25519(key, signature, "\x73", error), false);
    EXPECT_EQ(VerifyEd25519(key, signature, "", error), false);
    // The last byte is the top byte of the little-endian scalar S. Going from 00 to 01 leaves S
    // below the group order, so the signature equation itself has to fail, not just a range check.
    signature[63] ^= 1;
    EXPECT_EQ(VerifyEd25519(key, signature, "\x72", error), false);
    EXPECT_EQ(Hex(k).size(), 64u);
}

}  // namespace
