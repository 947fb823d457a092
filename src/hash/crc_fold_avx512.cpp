// The CRCs folded 512 bits at a time: VPCLMULQDQ on 64-byte vectors (AVX-512 F and BW).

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
#pragma clang attribute push(__attribute__((target("vpclmulqdq,avx512f,avx512bw,avx512vl,pclmul"))), \
                             apply_to = function)
#endif
#include "hash/crc_fold_wide.h"

#if defined(__x86_64__)

#include <immintrin.h>

// Every function of this file, from here on, may use these instructions; only the path table
// calls into it, and only when the processor has them.
#pragma GCC target("vpclmulqdq,avx512f,avx512bw,avx512vl,pclmul")

namespace quandrel {

namespace {

// The operations of crc_fold_wide.h as the instructions themselves, taken inline by the flattened
// kernels below.
struct Zmm {
    static constexpr size_t kLanes = 4;
    using V = __m512i;
    static V Load(const void* p) { return _mm512_loadu_si512(p); }
    static void Store(void* p, V v) { _mm512_storeu_si512(p, v); }
    static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
    template <int imm>
    static V Clmul(V a, V b) {
        return _mm512_clmulepi64_epi128(a, b, imm);
    }
    static V ShuffleBytes(V v, V mask) { return _mm512_shuffle_epi8(v, mask); }
};

}  // namespace

[[gnu::flatten]] uint32_t Crc32Fold512(uint32_t reg, const uint8_t* data, size_t length) {
    return crc_wide::Crc32<Zmm>(reg, data, length);
}

[[gnu::flatten]] uint16_t Crc16StandardFold512(uint16_t reg, const uint8_t* data, size_t length) {
    return crc_wide::Crc16Standard<Zmm>(reg, data, length);
}

[[gnu::flatten]] uint16_t Crc16CcittFold512(uint16_t reg, const uint8_t* data, size_t length) {
    return crc_wide::Crc16Ccitt<Zmm>(reg, data, length);
}

}  // namespace quandrel

#endif  // __x86_64__

#if defined(__clang__) && defined(__x86_64__)
#pragma clang attribute pop
#endif
