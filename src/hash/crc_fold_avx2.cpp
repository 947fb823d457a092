// The CRCs folded 256 bits at a time: VPCLMULQDQ on 32-byte vectors (AVX2).

// The generic folding passes vectors between functions compiled without these instructions; all
// of them are inlined into the kernels below, so no call ever passes one.
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__clang__) && defined(__x86_64__)
// Clang takes the target per function only: the shared headers first, without it, then the
// folding templates, which this file instantiates for its own vectors, with it.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "hash/bytes.h"
#include "hash/checksum_kernels.h"
#include "hash/crc_fold_keys.h"
#pragma clang attribute push(__attribute__((target("vpclmulqdq,avx2,pclmul"))), apply_to = function)
#endif
#include "hash/crc_fold_wide.h"

#if defined(__x86_64__)

#include <immintrin.h>

// Every function of this file, from here on, may use these instructions; only the path table
// calls into it, and only when the processor has them.
#pragma GCC target("vpclmulqdq,avx2,pclmul")

namespace quandrel {

namespace {

// The operations of crc_fold_wide.h as the instructions themselves, taken inline by the flattened
// kernels below.
struct Ymm {
    static constexpr size_t kLanes = 2;
    using V = __m256i;
    static V Load(const void* p) { return _mm256_loadu_si256(static_cast<const V*>(p)); }
    static void Store(void* p, V v) { _mm256_storeu_si256(static_cast<V*>(p), v); }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    template <int imm>
    static V Clmul(V a, V b) {
        return _mm256_clmulepi64_epi128(a, b, imm);
    }
    static V ShuffleBytes(V v, V mask) { return _mm256_shuffle_epi8(v, mask); }
};

}  // namespace

[[gnu::flatten]] uint32_t Crc32Fold256(uint32_t reg, const uint8_t* data, size_t length) {
    return crc_wide::Crc32<Ymm>(reg, data, length);
}

[[gnu::flatten]] uint16_t Crc16StandardFold256(uint16_t reg, const uint8_t* data, size_t length) {
    return crc_wide::Crc16Standard<Ymm>(reg, data, length);
}

[[gnu::flatten]] uint16_t Crc16CcittFold256(uint16_t reg, const uint8_t* data, size_t length) {
    return crc_wide::Crc16Ccitt<Ymm>(reg, data, length);
}

}  // namespace quandrel

#endif  // __x86_64__

#if defined(__clang__) && defined(__x86_64__)
#pragma clang attribute pop
#endif
