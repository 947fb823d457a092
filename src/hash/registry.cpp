// The 28 checksum types in the order of the type list. The type search and its first match
// follow this order, so it is part of the program's behaviour.
#include "hash/hash_types.h"
#include "hash/haval.h"
#include "hash/md4.h"
#include "hash/tiger.h"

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
        {"Haval-128", "Hash", &ClassOf<THash_Haval128>()},
        {"Haval-160", "Hash", &ClassOf<THash_Haval160>()},
        {"Haval-192", "Hash", &ClassOf<THash_Haval192>()},
        {"Haval-224", "Hash", &ClassOf<THash_Haval224>()},
        {"Haval-256", "Hash", &ClassOf<THash_Haval256>()},
        {"Tiger", "Hash", &ClassOf<THash_Tiger>()},
    };
    for (const Row& row : rows) {
        AddHashType(row.Class, row.Name, row.Description);
    }
}

}  // namespace quandrel
