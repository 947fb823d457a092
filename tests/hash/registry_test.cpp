// The type registry and the hash manager.
#include <gtest/gtest.h>

#include "hash/formats.h"
#include "hash/hash_manager.h"
#include "hash/hash_types.h"
#include "hash/md4.h"
#include "hash/ripemd.h"
#include "test_support.h"

using namespace quandrel;

namespace {

// The one entry already in the list keeps index 0, so registered types start at index 1. The
// groups then lie at 1 to 28, 29 to 45 and 46 to 53, which is 28 + 17 + 8 types and, with the
// first entry, 54.
TEST(Registry, TypeListInItsOrder) {
    std::vector<HashTypeItem> list{{"already there", nullptr}};
    FillHashTypeList(list);
    // The 28 first types, then the further ones, then the published twins of the first ones.
    ASSERT_EQ(list.size(), 54u);
    EXPECT_EQ(list[0].Name, "already there");
    EXPECT_EQ(list[1].Name, "Message Digest 4");
    EXPECT_EQ(list[28].Name, "CRC-32");
    EXPECT_EQ(list[29].Name, "SHA-224");
    EXPECT_EQ(list[41].Name, "BLAKE3");
    EXPECT_EQ(list[45].Name, "CRC-32C");
    EXPECT_EQ(list[46].Name, "MD4");
    EXPECT_EQ(list[48].Name, "SHA-1");
    EXPECT_EQ(list[53].Name, "Tiger-192");
    // Entry 0 has a null class and is skipped. The round trip also fails if two classes share a
    // display name, since a lookup can return only one of them.
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_EQ(FindHashType(list[i].Name), list[i].Class) << list[i].Name;
        EXPECT_EQ(HashTypeName(list[i].Class), list[i].Name);
    }
}

// The order of the rules decides between types whose names differ only in case. "MD5" is a display
// name as written and gives the published type, while "md5" misses that rule and is caught by the
// suffix of THash_MD5.
TEST(Registry, FindsByExactDisplayNameThenClassNameSuffixThenDisplayName) {
    struct Case {
        const char* query;
        const char* className;  // nullptr: nothing found
    } cases[] = {
        {"md5", "THash_MD5"},
        {"THash_MD5", "THash_MD5"},
        {"Message Digest 5", "THash_MD5"},
        // A display name exactly as written comes first: "MD5" is the published MD5's.
        {"MD5", "THash_StandardMD5"},
        {"tiger", "THash_Tiger"},
        {"Tiger-192", "THash_StandardTiger"},
        {"message digest 5", "THash_MD5"},
        {"THash_CRC16_CCITT", "THash_CRC16_CCITT"},
        {"crc-16 standard", "Thash_CRC16_Standard"},
        {"CRC16_CCITT", nullptr},  // cut at its first "_" to "CCITT"
        {"Nothing", nullptr},
    };
    for (const Case& c : cases) {
        THashClass cls = FindHashType(c.query);
        if (c.className == nullptr) {
            EXPECT_EQ(cls, nullptr) << c.query;
        } else {
            // Must stop the test on null, because the next line reads ClassName through the
            // pointer.
            ASSERT_NE(cls, nullptr) << c.query;
            EXPECT_STREQ(cls->ClassName, c.className);
        }
    }
    // The suffix starts after the first "_" and keeps later ones, so Thash_CRC16_Standard gives
    // "CRC16_Standard".
    EXPECT_EQ(ClassNameSuffix(FindHashType("CRC-16 Standard")), "CRC16_Standard");
    EXPECT_FALSE(AddHashType(nullptr, "x", "y"));
}

TEST(Registry, FurtherTypesTakeWholeChunksAndDescribeThemselves) {
    std::vector<HashTypeItem> list;
    FillHashTypeList(list);
    // This list started empty, so the further types begin at index 28 here, not 29 as in a list
    // with an entry of its own. The loop runs on through the published twins.
    for (size_t i = 28; i < list.size(); ++i) {
        EXPECT_TRUE(list[i].Class->TakesWholeChunks) << list[i].Name;
    }
    THashManager hm;
    for (auto [name, description] : {std::pair{"SHA-512/224", "Hash, 224bit Digestsize"},
                                     std::pair{"BLAKE2b-512", "Hash, 512bit Digestsize"},
                                     std::pair{"XXH3-128", "Hash, 128bit Digestsize"},
                                     std::pair{"CRC-32C", "Checksum, 32bit Digestsize"}}) {
        hm.SetAlgorithm(name);
        EXPECT_EQ(hm.Algorithm(), name);
        EXPECT_EQ(hm.Description(), description);
    }
}

// A digest belongs to the selected type: choosing the same type again keeps it, even under another
// spelling, and changing the type drops it.
TEST(HashManager, AlgorithmSelectionAndLastDigest) {
    THashManager hm;
    EXPECT_EQ(hm.Algorithm(), "Ripe Message Digest 256");
    EXPECT_EQ(hm.Description(), "Hash, 256bit Digestsize");
    EXPECT_EQ(hm.DigestText(FormatHex), "");
    EXPECT_EQ(hm.DigestText(2), "");  // no digest yet: no error for any id

    hm.SetAlgorithm("message digest 5");
    EXPECT_EQ(hm.Algorithm(), "Message Digest 5");
    // Empty text still produces a digest, which sets this state apart from the one above, where
    // nothing had been hashed.
    hm.HashText("");
    EXPECT_EQ(hm.DigestText(FormatHex), "D41D8CD98F00B204E9800998ECF8427E");
    // Once a digest exists the format id matters: 0 gives empty text, but 2 now throws.
    EXPECT_EQ(hm.DigestText(0), "");
    EXPECT_THROW(hm.DigestText(2), EStringFormat);

    hm.SetAlgorithm("Message Digest 5");  // the same type keeps the digest
    EXPECT_EQ(hm.DigestText(FormatHex), "D41D8CD98F00B204E9800998ECF8427E");
    hm.SetAlgorithm("no such type");  // selects the default and empties it
    EXPECT_EQ(hm.Algorithm(), "Ripe Message Digest 256");
    EXPECT_EQ(hm.DigestText(FormatHex), "");
}

TEST(HashManager, Descriptions) {
    THashManager hm;
    for (auto [name, description] : {std::pair{"Tiger", "Hash, 192bit Digestsize"},
                                     std::pair{"Message Digest 5", "Hash, 128bit Digestsize"},
                                     std::pair{"CRC-32", "Checksum, 32bit Digestsize"}}) {
        hm.SetAlgorithm(name);
        EXPECT_EQ(hm.Description(), description);
    }
}

// ProgressHandler is shared beyond the manager, so it must be empty again after HashFile returns
// or throws. A handler left behind could later call into a lambda whose captured counter is gone.
TEST(HashManager, HashFileReportsThroughOnProgressAndKeepsDigestOnFailure) {
    THashManager hm;
    hm.SetAlgorithm("Message Digest 5");
    int reports = 0;
    hm.OnProgress = [&](const void*, int64_t, int64_t) { ++reports; };
    TempFile file("abc");
    hm.HashFile(file.Path());
    EXPECT_EQ(hm.DigestText(FormatHex), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(reports, 3);
    EXPECT_FALSE(ProgressHandler);

    EXPECT_THROW(hm.HashFile(file.Path() + ".missing"), EFileError);
    EXPECT_FALSE(ProgressHandler);
    // The failed call leaves the digest of the earlier file in place.
    EXPECT_EQ(hm.DigestText(FormatHex), "900150983CD24FB0D6963F7D28E17F72");
}

}  // namespace
