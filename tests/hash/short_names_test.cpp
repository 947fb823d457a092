// The short names that select a type where a person types one.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "hash/hash_types.h"

using namespace quandrel;

namespace {

TEST(ShortNames, SelectTheirTypeInAnyCase) {
    struct Case {
        const char* name;
        const char* byShortName;  // display name, or nullptr: no short name
        const char* byAnyName;    // display name, or nullptr: nothing found
    } cases[] = {
        // The names other tools give MD4, MD5, SHA-1, RIPEMD and Tiger mean the published algorithms.
        {"MD5", "MD5", "MD5"},
        {"md5", "MD5", "MD5"},
        {"md4", "MD4", "MD4"},
        {"sha0", "Secure Hash Algorithm", "Secure Hash Algorithm"},
        {"SHA-1", "SHA-1", "SHA-1"},
        {"sha1", "SHA-1", "SHA-1"},
        {"Rmd160", "RIPEMD-160", "RIPEMD-160"},
        {"ripemd", "RIPEMD-160", "RIPEMD-160"},
        {"rmd128", "RIPEMD-128", "RIPEMD-128"},
        {"ripemd-320", "RIPEMD-320", "RIPEMD-320"},
        {"tiger", "Tiger-192", "Tiger-192"},
        // A display name as written selects its own type, also where a short name in another
        // case means the published twin.
        {"Tiger", "Tiger-192", "Tiger"},
        {"Message Digest 5", nullptr, "Message Digest 5"},
        {"Ripe Message Digest 160", nullptr, "Ripe Message Digest 160"},
        {"crc32", "CRC-32", "CRC-32"},
        {"sha256", "SHA-256", "SHA-256"},
        {"sha-256", "SHA-256", "SHA-256"},
        {"SHA512/256", "SHA-512/256", "SHA-512/256"},
        {"sha3-256", "SHA3-256", "SHA3-256"},
        {"BLAKE2b", "BLAKE2b-512", "BLAKE2b-512"},
        {"b2", "BLAKE2b-512", "BLAKE2b-512"},
        {"B2s", "BLAKE2s-256", "BLAKE2s-256"},
        {"b3", "BLAKE3", "BLAKE3"},
        {"XXH3", "XXH3-64", "XXH3-64"},
        {"xxh128", "XXH3-128", "XXH3-128"},
        {"CRC32C", "CRC-32C", "CRC-32C"},
        {"THash_SHA3_512", nullptr, "SHA3-512"},
        // A display name in another case is no short name; FindHashType's rules still find it.
        {"crc-32", nullptr, "CRC-32"},
        {"message digest 5", nullptr, "Message Digest 5"},
        {"THash_Tiger", nullptr, "Tiger"},
        {"THash_MD5", nullptr, "Message Digest 5"},
        {"THash_StandardMD5", nullptr, "MD5"},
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

// The display name of the published algorithm beside one of the first 28 types; empty for none.
std::string PublishedTwin(const std::string& displayName) {
    static const std::map<std::string, std::string> twins = {
        {"Message Digest 4", "MD4"},
        {"Message Digest 5", "MD5"},
        {"Secure Hash Algorithm 1", "SHA-1"},
        {"Ripe Message Digest 128", "RIPEMD-128"},
        {"Ripe Message Digest 160", "RIPEMD-160"},
        {"Ripe Message Digest 256", "RIPEMD-256"},
        {"Ripe Message Digest 320", "RIPEMD-320"},
        {"Tiger", "Tiger-192"},
    };
    const auto twin = twins.find(displayName);
    return twin == twins.end() ? std::string() : twin->second;
}

TEST(ShortNames, EveryRowNamesARegisteredTypeAndNoNameIsTaken) {
    for (const ShortName& row : ShortNameTable()) {
        EXPECT_NE(FindHashTypeByDisplayName(row.DisplayName), nullptr) << row.Name;
        // A short name never shadows another type's display name or class name, except the
        // class names of the first 28's twins of the published algorithms ("MD5", "SHA1", "TIGER").
        const THashClass byOtherRules = FindHashType(row.Name);
        if (byOtherRules != nullptr && HashTypeName(byOtherRules) != row.DisplayName) {
            EXPECT_EQ(PublishedTwin(HashTypeName(byOtherRules)), row.DisplayName) << row.Name;
        }
        int rows = 0;
        for (const ShortName& other : ShortNameTable()) {
            rows += EqualIgnoringCase(other.Name, row.Name) ? 1 : 0;
        }
        EXPECT_EQ(rows, 1) << row.Name;
    }
}

}  // namespace
