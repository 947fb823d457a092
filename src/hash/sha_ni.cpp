// SHA and SHA-1 with the SHA instructions (SHA1RNDS4, SHA1NEXTE, SHA1MSG1, SHA1MSG2), used when
// the processor has them.
#include "hash/sha_vector.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "hash/sha_ni_rounds.h"

// Every function of this file, from here on, may use these instructions; only the path table
// calls into it, and only when the processor has them.
#pragma GCC target("sha,ssse3,sse4.1")
#ifdef __clang__
// Clang takes the target per function only.
#pragma clang attribute push(__attribute__((target("sha,ssse3,sse4.1"))), apply_to = function)
#endif

namespace quandrel::sha_vector {

namespace {

// The operations of sha_ni_rounds.h as the instructions themselves. The generic rounds are
// compiled without the instructions and cannot take them inline; the flattened entry point
// below takes the rounds and these operations inline together.
struct ShaInstructions {
    using V = __m128i;
    static V Load(const void* p) { return _mm_loadu_si128(static_cast<const V*>(p)); }
    static void Store(void* p, V v) { _mm_storeu_si128(static_cast<V*>(p), v); }
    static V Set(uint32_t w3, uint32_t w2, uint32_t w1, uint32_t w0) {
        return _mm_set_epi32(static_cast<int>(w3), static_cast<int>(w2), static_cast<int>(w1),
                             static_cast<int>(w0));
    }
    static uint32_t Top(V v) { return static_cast<uint32_t>(_mm_extract_epi32(v, 3)); }
    static V Add(V a, V b) { return _mm_add_epi32(a, b); }
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    template <int n>
    static V ShiftUp(V v) {
        return _mm_slli_si128(v, n);
    }
    template <int n>
    static V ShiftDown(V v) {
        return _mm_srli_si128(v, n);
    }
    static V ShuffleBytes(V v, V mask) { return _mm_shuffle_epi8(v, mask); }
    template <int imm>
    static V ShuffleWords(V v) {
        return _mm_shuffle_epi32(v, imm);
    }
    template <int f>
    static V Sha1Rnds4(V abcd, V we) {
        return _mm_sha1rnds4_epu32(abcd, we, f);
    }
    static V Sha1Nexte(V abcd, V w) { return _mm_sha1nexte_epu32(abcd, w); }
    static V Sha1Msg1(V a, V b) { return _mm_sha1msg1_epu32(a, b); }
    static V Sha1Msg2(V a, V b) { return _mm_sha1msg2_epu32(a, b); }
};

}  // namespace

template <bool kRotate>
[[gnu::flatten]] void CompressShaNi(uint32_t* state, const uint8_t* blocks, size_t count) {
    sha_ni::Compress<ShaInstructions, kRotate>(state, blocks, count);
}

template void CompressShaNi<false>(uint32_t*, const uint8_t*, size_t);
template void CompressShaNi<true>(uint32_t*, const uint8_t*, size_t);

}  // namespace quandrel::sha_vector

#ifdef __clang__
#pragma clang attribute pop
#endif
#endif  // __x86_64__
