/*
 * Maps a published digest type to its twin by a linear search through a fixed table of type
 * addresses.
 */
#include "hash/standard_digests.h"

namespace quandrel {

THashClass HistoricTwinOf(THashClass cls) {
    // Filled during the first call; the language makes concurrent first callers wait until it is
    // complete.
    static const struct {
        THashClass Published;
        THashClass Historic;
    } kTwins[] = {
        {&ClassOf<THash_StandardMD4>(), &ClassOf<THash_MD4>()},
        {&ClassOf<THash_StandardMD5>(), &ClassOf<THash_MD5>()},
        {&ClassOf<THash_StandardSHA1>(), &ClassOf<THash_SHA1>()},
        {&ClassOf<THash_StandardRipeMD128>(), &ClassOf<THash_RipeMD128>()},
        {&ClassOf<THash_StandardRipeMD160>(), &ClassOf<THash_RipeMD160>()},
        {&ClassOf<THash_StandardRipeMD256>(), &ClassOf<THash_RipeMD256>()},
        {&ClassOf<THash_StandardRipeMD320>(), &ClassOf<THash_RipeMD320>()},
        {&ClassOf<THash_StandardTiger>(), &ClassOf<THash_Tiger>()},
    };
    // Only the Published column is searched, so the lookup runs one way: THash_StandardMD5 yields
    // THash_MD5, while THash_MD5 itself, or a null cls, matches no row.
    for (const auto& twin : kTwins) {
        if (twin.Published == cls) {
            return twin.Historic;
        }
    }
    return nullptr;
}

}  // namespace quandrel
