// The 28 checksum types in the order of the type list. The type search and its first match
// follow this order, so it is part of the program's behaviour.
#include "hash/hash_types.h"
#include "hash/md4.h"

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
    };
    for (const Row& row : rows) {
        AddHashType(row.Class, row.Name, row.Description);
    }
}

}  // namespace quandrel
