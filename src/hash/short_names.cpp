// The short names that select a checksum type wherever a person types one: the names that other
// checksum tools give the same algorithms (md5sum, sha256sum, b2sum, xxhsum, cksum -a, openssl dgst).
// They are compared without regard to case; checksum files and the error log keep display names.
#include <array>

#include "hash/hash_types.h"

namespace quandrel {

namespace {

// One row per short name. A display name written here in another form ("SHA-256") is a short
// name too, so it is found in any case; the display names of the first 28 types are found exactly.
// The names other tools give MD4, MD5, SHA-1, RIPEMD and Tiger select the published algorithms,
// which those tools compute; the first 28 types' own display names still select those types.
constexpr std::array kShortNames = {
    ShortName{"MD4", "MD4"},
    ShortName{"MD5", "MD5"},
    ShortName{"SHA", "Secure Hash Algorithm"},
    ShortName{"SHA0", "Secure Hash Algorithm"},
    ShortName{"SHA-0", "Secure Hash Algorithm"},
    ShortName{"SHA1", "SHA-1"},
    ShortName{"SHA-1", "SHA-1"},
    ShortName{"RIPEMD128", "RIPEMD-128"},
    ShortName{"RIPEMD-128", "RIPEMD-128"},
    ShortName{"RMD128", "RIPEMD-128"},
    ShortName{"RIPEMD", "RIPEMD-160"},
    ShortName{"RIPEMD160", "RIPEMD-160"},
    ShortName{"RIPEMD-160", "RIPEMD-160"},
    ShortName{"RMD160", "RIPEMD-160"},
    ShortName{"RIPEMD256", "RIPEMD-256"},
    ShortName{"RIPEMD-256", "RIPEMD-256"},
    ShortName{"RMD256", "RIPEMD-256"},
    ShortName{"RIPEMD320", "RIPEMD-320"},
    ShortName{"RIPEMD-320", "RIPEMD-320"},
    ShortName{"RMD320", "RIPEMD-320"},
    ShortName{"HAVAL128", "Haval-128"},
    ShortName{"HAVAL160", "Haval-160"},
    ShortName{"HAVAL192", "Haval-192"},
    ShortName{"HAVAL224", "Haval-224"},
    ShortName{"HAVAL256", "Haval-256"},
    ShortName{"SAPPHIRE128", "Sapphire II-128"},
    ShortName{"SAPPHIRE160", "Sapphire II-160"},
    ShortName{"SAPPHIRE192", "Sapphire II-192"},
    ShortName{"SAPPHIRE224", "Sapphire II-224"},
    ShortName{"SAPPHIRE256", "Sapphire II-256"},
    ShortName{"SAPPHIRE288", "Sapphire II-288"},
    ShortName{"SAPPHIRE320", "Sapphire II-320"},
    ShortName{"SNEFRU", "Snefru-256"},
    ShortName{"SNEFRU256", "Snefru-256"},
    ShortName{"SQUARE", "Square"},
    ShortName{"TIGER", "Tiger-192"},
    ShortName{"TIGER192", "Tiger-192"},
    ShortName{"TIGER-192", "Tiger-192"},
    ShortName{"XOR16", "XOR-16"},
    ShortName{"XOR32", "XOR-32"},
    ShortName{"CRC16-CCITT", "CRC-16 CCITT"},
    ShortName{"CRC16", "CRC-16 Standard"},
    ShortName{"CRC32", "CRC-32"},
    ShortName{"SHA224", "SHA-224"},
    ShortName{"SHA-224", "SHA-224"},
    ShortName{"SHA2-224", "SHA-224"},
    ShortName{"SHA256", "SHA-256"},
    ShortName{"SHA-256", "SHA-256"},
    ShortName{"SHA2-256", "SHA-256"},
    ShortName{"SHA384", "SHA-384"},
    ShortName{"SHA-384", "SHA-384"},
    ShortName{"SHA2-384", "SHA-384"},
    ShortName{"SHA512", "SHA-512"},
    ShortName{"SHA-512", "SHA-512"},
    ShortName{"SHA2-512", "SHA-512"},
    ShortName{"SHA512-224", "SHA-512/224"},
    ShortName{"SHA512/224", "SHA-512/224"},
    ShortName{"SHA-512/224", "SHA-512/224"},
    ShortName{"SHA2-512/224", "SHA-512/224"},
    ShortName{"SHA512-256", "SHA-512/256"},
    ShortName{"SHA512/256", "SHA-512/256"},
    ShortName{"SHA-512/256", "SHA-512/256"},
    ShortName{"SHA2-512/256", "SHA-512/256"},
    ShortName{"SHA3-224", "SHA3-224"},
    ShortName{"SHA3-256", "SHA3-256"},
    ShortName{"SHA3-384", "SHA3-384"},
    ShortName{"SHA3-512", "SHA3-512"},
    ShortName{"BLAKE2s", "BLAKE2s-256"},
    ShortName{"BLAKE2s256", "BLAKE2s-256"},
    ShortName{"BLAKE2s-256", "BLAKE2s-256"},
    ShortName{"B2s", "BLAKE2s-256"},
    ShortName{"BLAKE2", "BLAKE2b-512"},
    ShortName{"BLAKE2b", "BLAKE2b-512"},
    ShortName{"BLAKE2b512", "BLAKE2b-512"},
    ShortName{"BLAKE2b-512", "BLAKE2b-512"},
    ShortName{"B2", "BLAKE2b-512"},
    ShortName{"BLAKE3", "BLAKE3"},
    ShortName{"B3", "BLAKE3"},
    ShortName{"XXH64", "XXH64"},
    ShortName{"XXH3", "XXH3-64"},
    ShortName{"XXH3-64", "XXH3-64"},
    ShortName{"XXH3_64", "XXH3-64"},
    ShortName{"XXH128", "XXH3-128"},
    ShortName{"XXH3-128", "XXH3-128"},
    ShortName{"XXH3_128", "XXH3-128"},
    ShortName{"CRC32C", "CRC-32C"},
    ShortName{"CRC-32C", "CRC-32C"},
    ShortName{"CRC32-C", "CRC-32C"},
};

}  // namespace

THashClass FindHashTypeByShortName(std::string_view name) {
    for (const ShortName& row : kShortNames) {
        if (EqualIgnoringCase(row.Name, name)) {
            return FindHashTypeByDisplayName(row.DisplayName);
        }
    }
    return nullptr;
}

THashClass FindHashTypeByAnyName(std::string_view name) {
    // A display name exactly as written first ("Tiger"), then a short name in any case ("tiger"),
    // and only then the class names and display names in any case: "md5" is a class-name suffix
    // of the first 28's MD5, but means the published MD5 wherever a person types it.
    if (THashClass cls = FindHashTypeByDisplayName(name)) {
        return cls;
    }
    if (THashClass cls = FindHashTypeByShortName(name)) {
        return cls;
    }
    return FindHashType(name);
}

std::span<const ShortName> ShortNameTable() { return kShortNames; }

}  // namespace quandrel
