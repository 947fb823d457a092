// The XOR sums' periods XORed onto one another with 256-bit XORs (AVX2).
#include "hash/checksum_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "hash/xor_period.h"

namespace quandrel {

// Computes the same two sums as the plain byte and word loops with AVX2 instructions, without
// checking that the processor has them. Both functions gather 128 bytes a round in four registers,
// reduce these to a single period, fold it into the running sum and leave the tail to the plain
// loop. The loads are unaligned, so data may start at any address.
__attribute__((target("avx2"))) uint16_t Xor16Avx2(uint16_t reg, const uint8_t* data, size_t length) {
    if (length >= kXor16Period) {
        __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
        for (; length >= 128; data += 128, length -= 128) {
            PrefetchAhead<128>(data, data + length);
            a0 = _mm256_xor_si256(a0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data)));
            a1 = _mm256_xor_si256(a1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32)));
            a2 = _mm256_xor_si256(a2, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 64)));
            a3 = _mm256_xor_si256(a3, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 96)));
        }
        // Each 32-byte register spans two periods, so after the four are joined the upper half is
        // laid on the lower.
        const __m256i a = _mm256_xor_si256(_mm256_xor_si256(a0, a1), _mm256_xor_si256(a2, a3));
        __m128i s = _mm_xor_si128(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
        // Up to seven periods can be left here. Length 200 splits into one 128-byte round, four
        // periods and 8 bytes for the byte loop.
        for (; length >= kXor16Period; data += kXor16Period, length -= kXor16Period) {
            s = _mm_xor_si128(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data)));
        }
        uint8_t period[kXor16Period];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(period), s);
        reg ^= Xor16Period(period);
    }
    return Xor16ByteLoop(reg, data, length);
}

__attribute__((target("avx2"))) uint32_t Xor32Avx2(uint32_t reg, const uint8_t* data, size_t length) {
    if (length >= kXor32Period) {
        __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
        for (; length >= 128; data += 128, length -= 128) {
            PrefetchAhead<128>(data, data + length);
            a0 = _mm256_xor_si256(a0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data)));
            a1 = _mm256_xor_si256(a1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32)));
            a2 = _mm256_xor_si256(a2, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 64)));
            a3 = _mm256_xor_si256(a3, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 96)));
        }
        // Here a round is two periods, so a2 lines up with a0 and a3 with a1. Joining a0 with a1
        // would mix words that need different rotations.
        a0 = _mm256_xor_si256(a0, a2);  // first half of a period
        a1 = _mm256_xor_si256(a1, a3);  // second half
        // Fewer than 128 bytes remain, so at most one whole period does.
        if (length >= kXor32Period) {
            a0 = _mm256_xor_si256(a0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data)));
            a1 = _mm256_xor_si256(a1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32)));
            data += kXor32Period;
            length -= kXor32Period;
        }
        uint8_t period[kXor32Period];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(period), a0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(period + 32), a1);
        reg ^= Xor32Period(period);
    }
    return Xor32WordLoop(reg, data, length);
}

}  // namespace quandrel

#endif
