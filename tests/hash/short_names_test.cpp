// The short names that select a type where a person types one.
#include <gtest/gtest.h>

#include "hash/hash_types.h"

using namespace quandrel;

namespace {

TEST(ShortNames, SelectTheirTypeInAnyCase) {
    struct Case {
        const char* name;
        const char* byShortName;  // display name, or nullptr: no short name
        const char* byAnyName;    // display name, or nullptr: nothing found
    } cases[] = {
        {"MD5", "Message Digest 5", "Message Digest 5"},
        {"md4", "Message Digest 4", "Message Digest 4"},
        {"sha0", "Secure Hash Algorithm", "Secure Hash Algorithm"},
        {"SHA-1", "Secure Hash Algorithm 1", "Secure Hash Algorithm 1"},
        {"Rmd160", "Ripe Message Digest 160", "Ripe Message Digest 160"},
        {"ripemd-320", "Ripe Message Digest 320", "Ripe Message Digest 320"},
        {"crc32", "CRC-32", "CRC-32"},
        {"sha256", "SHA-256", "SHA-256"},
        {"sha-256", "SHA-256", "SHA-256"},
        {"SHA512/256", "SHA-512/256", "SHA-512/256"},
        {"sha3-256", "SHA3-256", "SHA3-256"},
        {"BLAKE2b", "BLAKE2b-512", "BLAKE2b-512"},
        {"b2", "BLAKE2b-512", "BLAKE2b-512"},
        {"B2s", "BLAKE2s-256", "BLAKE2s-256"},
        {"XXH3", "XXH3-64", "XXH3-64"},
        {"xxh128", "XXH3-128", "XXH3-128"},
        {"CRC32C", "CRC-32C", "CRC-32C"},
        {"THash_SHA3_512", nullptr, "SHA3-512"},
        // A display name in another case is no short name; FindHashType's rules still find it.
        {"crc-32", nullptr, "CRC-32"},
        {"message digest 5", nullptr, "Message Digest 5"},
        {"THash_Tiger", nullptr, "Tiger"},
        {"MD 5", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const THashClass byShortName = FindHashTypeByShortName(c.name);
        const THashClass byAnyName = FindHashTypeByAnyName(c.name);
        EXPECT_EQ(byShortName ? HashTypeName(byShortName) : "", c.byShortName ? c.byShortName : "") << c.name;
        EXPECT_EQ(byAnyName ? HashTypeName(byAnyName) : "", c.byAnyName ? c.byAnyName : "") << c.name;
    }
}

TEST(ShortNames, EveryRowNamesARegisteredTypeAndNoNameIsTaken) {
    for (const ShortName& row : ShortNameTable()) {
        EXPECT_NE(FindHashTypeByDisplayName(row.DisplayName), nullptr) << row.Name;
        // A short name never shadows another type's display name or class name.
        const THashClass byOtherRules = FindHashType(row.Name);
        if (byOtherRules != nullptr) {
            EXPECT_EQ(HashTypeName(byOtherRules), row.DisplayName) << row.Name;
        }
        int rows = 0;
        for (const ShortName& other : ShortNameTable()) {
            rows += EqualIgnoringCase(other.Name, row.Name) ? 1 : 0;
        }
        EXPECT_EQ(rows, 1) << row.Name;
    }
}

}  // namespace
