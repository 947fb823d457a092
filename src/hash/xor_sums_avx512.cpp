// The XOR sums' periods XORed onto one another with 512-bit XORs (AVX-512 F, BW and VL).
#include "hash/checksum_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "hash/xor_period.h"

namespace quandrel {

// XORs all whole 16-byte periods onto one another and turns the result into a register change with
// one Xor16Period call; the tail goes to Xor16ByteLoop. This works because XOR does not depend on
// order and bytes one period apart meet in the same place. 300 bytes split into 256 for the wide
// loop, two periods of 16, and 12 for the byte loop.
__attribute__((target("avx512f,avx512bw,avx512vl"))) uint16_t Xor16Avx512(uint16_t reg, const uint8_t* data,
                                                                          size_t length) {
    if (length >= kXor16Period) {
        __m512i a0 = _mm512_setzero_si512(), a1 = a0, a2 = a0, a3 = a0;
        // Four separate accumulators let the XORs of one round run without waiting for each other.
        // A round takes 16 whole periods, so every byte keeps its place within the period.
        for (; length >= 256; data += 256, length -= 256) {
            PrefetchAhead<256>(data, data + length);
            a0 = _mm512_xor_si512(a0, _mm512_loadu_si512(data));
            a1 = _mm512_xor_si512(a1, _mm512_loadu_si512(data + 64));
            a2 = _mm512_xor_si512(a2, _mm512_loadu_si512(data + 128));
            a3 = _mm512_xor_si512(a3, _mm512_loadu_si512(data + 192));
        }
        __m512i a = _mm512_xor_si512(_mm512_xor_si512(a0, a1), _mm512_xor_si512(a2, a3));
        for (; length >= 64; data += 64, length -= 64) {
            a = _mm512_xor_si512(a, _mm512_loadu_si512(data));
        }
        // Four periods side by side; through memory, as GCC 12 warns about its own extract intrinsics.
        uint8_t periods[64];
        _mm512_storeu_si512(periods, a);
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(periods));
        // Starts at 1 because s already holds the first of the four periods.
        for (unsigned k = 1; k < 4; ++k) {
            s = _mm_xor_si128(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(periods + 16 * k)));
        }
        // Fewer than 64 bytes are left here, so this runs at most three times.
        for (; length >= kXor16Period; data += kXor16Period, length -= kXor16Period) {
            s = _mm_xor_si128(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data)));
        }
        uint8_t period[kXor16Period];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(period), s);
        reg ^= Xor16Period(period);
    }
    return Xor16ByteLoop(reg, data, length);
}

// As Xor16Avx512, but a period fills a whole 512-bit register, so the accumulators need no folding
// into narrower lanes. 500 bytes split into 256, three periods of 64, and 52 for Xor32WordLoop.
__attribute__((target("avx512f,avx512bw,avx512vl"))) uint32_t Xor32Avx512(uint32_t reg, const uint8_t* data,
                                                                          size_t length) {
    if (length >= kXor32Period) {
        __m512i a0 = _mm512_setzero_si512(), a1 = a0, a2 = a0, a3 = a0;
        for (; length >= 256; data += 256, length -= 256) {
            PrefetchAhead<256>(data, data + length);
            a0 = _mm512_xor_si512(a0, _mm512_loadu_si512(data));
            a1 = _mm512_xor_si512(a1, _mm512_loadu_si512(data + 64));
            a2 = _mm512_xor_si512(a2, _mm512_loadu_si512(data + 128));
            a3 = _mm512_xor_si512(a3, _mm512_loadu_si512(data + 192));
        }
        __m512i a = _mm512_xor_si512(_mm512_xor_si512(a0, a1), _mm512_xor_si512(a2, a3));
        for (; length >= kXor32Period; data += kXor32Period, length -= kXor32Period) {
            a = _mm512_xor_si512(a, _mm512_loadu_si512(data));
        }
        uint8_t period[kXor32Period];
        _mm512_storeu_si512(period, a);
        reg ^= Xor32Period(period);
    }
    return Xor32WordLoop(reg, data, length);
}

}  // namespace quandrel

#endif
