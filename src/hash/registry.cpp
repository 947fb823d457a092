// The checksum types in the order of the type list. The type search and its first match follow
// this order, so it is part of the program's behaviour: further types come after the first 28,
// and the published twins of the first ones (MD5, SHA-1, ...) come last.
#include "hash/blake3.h"
#include "hash/checksums.h"
#include "hash/crc32c.h"
#include "hash/hash_types.h"
#include "hash/haval.h"
#include "hash/md4.h"
#include "hash/openssl_digests.h"
#include "hash/ripemd.h"
#include "hash/sapphire.h"
#include "hash/sha.h"
#include "hash/snefru.h"
#include "hash/square.h"
#include "hash/standard_digests.h"
#include "hash/tiger.h"
#include "hash/xxhash_digests.h"

namespace quandrel {

// Fills the type list by walking one local table from top to bottom, so the place of a row is the
// place of its type in the list. Rows 1 to 28 run from "Message Digest 4" to "CRC-32", rows 29 to
// 45 from "SHA-224" to "CRC-32C", and the last eight are the published twins.
void RegisterHashTypes() {
    struct Row {
        // Near-equal names are different types: "Message Digest 5" is THash_MD5, which counts the
        // message length in 32 bits, and "MD5" is THash_StandardMD5. Their digests agree below 512
        // MiB and part from there on.
        const char* Name;
        const char* Description;
        // The address of what ClassOf gives for the type; the table does not own it.
        THashClass Class;
    };
    // A row put in among the first 28 would move the types after it and could change which one a
    // search finds first. The twelve rows from "SHA-224" to "BLAKE2b-512" are computed by OpenSSL
    // and are listed whether or not it is installed; its absence shows only at Reset.
    const Row rows[] = {
        {"Message Digest 4", "Hash", &ClassOf<THash_MD4>()},
        {"Message Digest 5", "Hash", &ClassOf<THash_MD5>()},
        {"Secure Hash Algorithm", "Hash", &ClassOf<THash_SHA>()},
        {"Secure Hash Algorithm 1", "Hash", &ClassOf<THash_SHA1>()},
        {"Ripe Message Digest 128", "Hash", &ClassOf<THash_RipeMD128>()},
        {"Ripe Message Digest 160", "Hash", &ClassOf<THash_RipeMD160>()},
        {"Ripe Message Digest 256", "Hash", &ClassOf<THash_RipeMD256>()},
        {"Ripe Message Digest 320", "Hash", &ClassOf<THash_RipeMD320>()},
        {"Haval-128", "Hash", &ClassOf<THash_Haval128>()},
        {"Haval-160", "Hash", &ClassOf<THash_Haval160>()},
        {"Haval-192", "Hash", &ClassOf<THash_Haval192>()},
        {"Haval-224", "Hash", &ClassOf<THash_Haval224>()},
        {"Haval-256", "Hash", &ClassOf<THash_Haval256>()},
        {"Sapphire II-128", "Hash", &ClassOf<THash_Sapphire128>()},
        {"Sapphire II-160", "Hash", &ClassOf<THash_Sapphire160>()},
        {"Sapphire II-192", "Hash", &ClassOf<THash_Sapphire192>()},
        {"Sapphire II-224", "Hash", &ClassOf<THash_Sapphire224>()},
        {"Sapphire II-256", "Hash", &ClassOf<THash_Sapphire256>()},
        {"Sapphire II-288", "Hash", &ClassOf<THash_Sapphire288>()},
        {"Sapphire II-320", "Hash", &ClassOf<THash_Sapphire320>()},
        {"Snefru-256", "Hash", &ClassOf<THash_Snefru>()},
        {"Square", "Hash", &ClassOf<THash_Square>()},
        {"Tiger", "Hash", &ClassOf<THash_Tiger>()},
        {"XOR-16", "Checksum", &ClassOf<THash_XOR16>()},
        {"XOR-32", "Checksum", &ClassOf<THash_XOR32>()},
        {"CRC-16 CCITT", "Checksum", &ClassOf<THash_CRC16_CCITT>()},
        {"CRC-16 Standard", "Checksum", &ClassOf<Thash_CRC16_Standard>()},
        {"CRC-32", "Checksum", &ClassOf<THash_CRC32>()},
        {"SHA-224", "Hash", &ClassOf<THash_SHA224>()},
        {"SHA-256", "Hash", &ClassOf<THash_SHA256>()},
        {"SHA-384", "Hash", &ClassOf<THash_SHA384>()},
        {"SHA-512", "Hash", &ClassOf<THash_SHA512>()},
        {"SHA-512/224", "Hash", &ClassOf<THash_SHA512_224>()},
        {"SHA-512/256", "Hash", &ClassOf<THash_SHA512_256>()},
        {"SHA3-224", "Hash", &ClassOf<THash_SHA3_224>()},
        {"SHA3-256", "Hash", &ClassOf<THash_SHA3_256>()},
        {"SHA3-384", "Hash", &ClassOf<THash_SHA3_384>()},
        {"SHA3-512", "Hash", &ClassOf<THash_SHA3_512>()},
        {"BLAKE2s-256", "Hash", &ClassOf<THash_BLAKE2s256>()},
        {"BLAKE2b-512", "Hash", &ClassOf<THash_BLAKE2b512>()},
        {"BLAKE3", "Hash", &ClassOf<THash_BLAKE3>()},
        {"XXH64", "Hash", &ClassOf<THash_XXH64>()},
        {"XXH3-64", "Hash", &ClassOf<THash_XXH3_64>()},
        {"XXH3-128", "Hash", &ClassOf<THash_XXH3_128>()},
        {"CRC-32C", "Checksum", &ClassOf<THash_CRC32C>()},
        {"MD4", "Hash", &ClassOf<THash_StandardMD4>()},
        {"MD5", "Hash", &ClassOf<THash_StandardMD5>()},
        {"SHA-1", "Hash", &ClassOf<THash_StandardSHA1>()},
        {"RIPEMD-128", "Hash", &ClassOf<THash_StandardRipeMD128>()},
        {"RIPEMD-160", "Hash", &ClassOf<THash_StandardRipeMD160>()},
        {"RIPEMD-256", "Hash", &ClassOf<THash_StandardRipeMD256>()},
        {"RIPEMD-320", "Hash", &ClassOf<THash_StandardRipeMD320>()},
        {"Tiger-192", "Hash", &ClassOf<THash_StandardTiger>()},
    };
    for (const Row& row : rows) {
        // Class comes first here but last in Row. Name and Description have the same type, so
        // swapping them would still compile. The table ends with this function, but the texts are
        // string literals and live as long as the program.
        AddHashType(row.Class, row.Name, row.Description);
    }
}

}  // namespace quandrel
