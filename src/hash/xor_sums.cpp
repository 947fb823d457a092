// The XOR sums. Both are linear: after n steps the register is its start rotated by 5n, XORed
// with every input unit rotated by 5 times the number of units after it. Over 16 bytes (XOR-16)
// or 32 words (XOR-32) the start comes round to itself (5 * 16 = 80 = 0 mod 16; 5 * 32 = 160 =
// 0 mod 32), and unit j of every such period takes the same rotation. So whole periods are first
// XORed onto one another, as wide as the machine allows, and only that one period is rotated.
#include "hash/bytes.h"
#include "hash/checksum_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quandrel {

namespace {

constexpr size_t kXor16Period = 16;  // bytes
constexpr size_t kXor32Period = 64;  // bytes: 32 words

// One period folded into the register. A rotation of v < 2^16 by r < 16 within 16 bits is the
// low half XOR the high half of v << r, so the shifts are summed first and halved once.
uint16_t Xor16Period(const uint8_t* period) {
    uint32_t sum = 0;
    for (unsigned j = 0; j < kXor16Period; ++j) {
        sum ^= uint32_t{period[j]} << (5 * (15 - j) % 16);
    }
    return static_cast<uint16_t>(sum ^ (sum >> 16));
}

// The same for 32 words rotated within 32 bits.
uint32_t Xor32Period(const uint8_t* period) {
    uint64_t sum = 0;
    for (unsigned j = 0; j < 32; ++j) {
        const uint64_t word = period[2 * j] | uint64_t{period[2 * j + 1]} << 8;
        sum ^= word << (5 * (31 - j) % 32);
    }
    return static_cast<uint32_t>(sum ^ (sum >> 32));
}

}  // namespace

uint16_t Xor16ByteLoop(uint16_t reg, const uint8_t* data, size_t length) {
    for (const uint8_t* end = data + length; data != end; ++data) {
        reg = static_cast<uint16_t>(std::rotl(reg, 5) ^ *data);
    }
    return reg;
}

uint32_t Xor32WordLoop(uint32_t reg, const uint8_t* data, size_t length) {
    for (size_t pos = 0; pos + 1 < length; pos += 2) {
        reg = rotl32(reg, 5) ^ (uint32_t{data[pos]} | uint32_t{data[pos + 1]} << 8);
    }
    return reg;
}

uint16_t Xor16Portable(uint16_t reg, const uint8_t* data, size_t length) {
    if (length >= kXor16Period) {
        uint64_t acc[8] = {};
        for (; length >= 64; data += 64, length -= 64) {
            PrefetchAhead<64>(data, data + length);
            for (unsigned k = 0; k < 8; ++k) {
                acc[k] ^= load_le64(data + 8 * k);
            }
        }
        for (; length >= kXor16Period; data += kXor16Period, length -= kXor16Period) {
            acc[0] ^= load_le64(data);
            acc[1] ^= load_le64(data + 8);
        }
        uint8_t period[kXor16Period];
        store_le64(period, acc[0] ^ acc[2] ^ acc[4] ^ acc[6]);
        store_le64(period + 8, acc[1] ^ acc[3] ^ acc[5] ^ acc[7]);
        reg ^= Xor16Period(period);
    }
    return Xor16ByteLoop(reg, data, length);
}

uint32_t Xor32Portable(uint32_t reg, const uint8_t* data, size_t length) {
    if (length >= kXor32Period) {
        uint64_t acc[8] = {};
        for (; length >= kXor32Period; data += kXor32Period, length -= kXor32Period) {
            PrefetchAhead<64>(data, data + length);
            for (unsigned k = 0; k < 8; ++k) {
                acc[k] ^= load_le64(data + 8 * k);
            }
        }
        uint8_t period[kXor32Period];
        for (unsigned k = 0; k < 8; ++k) {
            store_le64(period + 8 * k, acc[k]);
        }
        reg ^= Xor32Period(period);
    }
    return Xor32WordLoop(reg, data, length);
}

#if defined(__x86_64__)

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
        const __m256i a = _mm256_xor_si256(_mm256_xor_si256(a0, a1), _mm256_xor_si256(a2, a3));
        __m128i s = _mm_xor_si128(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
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
        a0 = _mm256_xor_si256(a0, a2);  // first half of a period
        a1 = _mm256_xor_si256(a1, a3);  // second half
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

__attribute__((target("avx512f,avx512bw,avx512vl"))) uint16_t Xor16Avx512(uint16_t reg, const uint8_t* data,
                                                                          size_t length) {
    if (length >= kXor16Period) {
        __m512i a0 = _mm512_setzero_si512(), a1 = a0, a2 = a0, a3 = a0;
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
        for (unsigned k = 1; k < 4; ++k) {
            s = _mm_xor_si128(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(periods + 16 * k)));
        }
        for (; length >= kXor16Period; data += kXor16Period, length -= kXor16Period) {
            s = _mm_xor_si128(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data)));
        }
        uint8_t period[kXor16Period];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(period), s);
        reg ^= Xor16Period(period);
    }
    return Xor16ByteLoop(reg, data, length);
}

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

#endif

}  // namespace quandrel
