// The 28 checksum types in the order of the type list. The type search and its first match
// follow this order, so it is part of the program's behaviour.
#include "hash/hash_types.h"
#include "hash/md4.h"
#include "hash/ripemd.h"
#include "hash/sha.h"

namespace quandrel {

void RegisterHashTypes() {
    struct Row {
        const char* Name;
        const char* Description;
        THashClass Class;
    };
    const Row rows[] = {
        {"Message Digest 4", "Hash", &ClassOf<THash_MD4>()},
        {"Message Digest 5", "Hash", &ClassOf<THash_MD5>()},
        {"Secure Hash Algorithm", "Hash", &ClassOf<THash_SHA>()},
        {"Secure Hash Algorithm 1", "Hash", &ClassOf<THash_SHA1>()},
        {"Ripe Message Digest 128", "Hash", &ClassOf<THash_RipeMD128>()},
        {"Ripe Message Digest 160", "Hash", &ClassOf<THash_RipeMD160>()},
        {"Ripe Message Digest 256", "Hash", &ClassOf<THash_RipeMD256>()},
        {"Ripe Message Digest 320", "Hash", &ClassOf<THash_RipeMD320>()},
    };
    for (const Row& row : rows) {
        AddHashType(row.Class, row.Name, row.Description);
    }
}

}  // namespace quandrel
