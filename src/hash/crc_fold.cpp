// The CRCs by carry-less multiplication (PCLMULQDQ): two multiplications carry a 16-byte lane
// over the next 16 bytes without changing the final remainder (crc_fold_keys.h); eight lanes run
// side by side to keep the multiplier busy. The folded 128 bits are then reduced by the table path, which
// also takes the last few bytes. The same code serves both bit orders: the reflected CRCs load bytes as they
// stand (bit 0 of byte 0 is the highest power), CRC-16 CCITT loads them byte-reversed.
#include "hash/checksum_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "hash/checksums.h"
#include "hash/crc_fold_keys.h"

#define QUANDREL_TARGET_FOLD __attribute__((target("pclmul,ssse3,sse4.1")))

namespace quandrel {

namespace {

struct FoldConstants {
    FoldKey Stride;   // over the 128 bytes of the eight lanes
    FoldKey Lane[7];  // lane i onto lane 7: over (7 - i) * 16 bytes; Lane[6] is one lane's step
};

constexpr FoldConstants MakeConstants(const CrcPolynomial& p) {
    FoldConstants keys{MakeKey(1024, p), {}};
    for (unsigned i = 0; i < 7; ++i) {
        keys.Lane[i] = MakeKey((7 - i) * 128, p);
    }
    return keys;
}

constexpr FoldConstants kCrc32Constants = MakeConstants(kCrc32Polynomial);
constexpr FoldConstants kCrc16StandardConstants = MakeConstants(kCrc16StandardPolynomial);
constexpr FoldConstants kCcittConstants = MakeConstants(kCrc16CcittPolynomial);

// The lanes fold in 128-byte steps; shorter runs go to the table path.
constexpr size_t kMinFoldLength = 128;

QUANDREL_TARGET_FOLD inline __m128i Key(const FoldKey& key) {
    return _mm_set_epi64x(static_cast<long long>(key.Hi), static_cast<long long>(key.Lo));
}

QUANDREL_TARGET_FOLD inline __m128i ByteReverse() {
    return _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

template <bool Reflected>
QUANDREL_TARGET_FOLD inline __m128i Load(const uint8_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (Reflected) {
        return v;
    } else {
        return _mm_shuffle_epi8(v, ByteReverse());
    }
}

QUANDREL_TARGET_FOLD inline __m128i Fold(__m128i lane, __m128i key) {
    return _mm_xor_si128(_mm_clmulepi64_si128(lane, key, 0x00), _mm_clmulepi64_si128(lane, key, 0x11));
}

// Folds the whole 16-byte chunks of data (length >= kMinFoldLength), `seed` XORed into the first,
// into one 16-byte polynomial written to `rest` in message order. Returns the unread tail.
template <bool Reflected>
QUANDREL_TARGET_FOLD const uint8_t* FoldChunks(const FoldConstants& keys, __m128i seed, const uint8_t* data,
                                               size_t length, uint8_t rest[16]) {
    const uint8_t* const end = data + length;
    __m128i x0 = _mm_xor_si128(Load<Reflected>(data), seed);
    __m128i x1 = Load<Reflected>(data + 16);
    __m128i x2 = Load<Reflected>(data + 32);
    __m128i x3 = Load<Reflected>(data + 48);
    __m128i x4 = Load<Reflected>(data + 64);
    __m128i x5 = Load<Reflected>(data + 80);
    __m128i x6 = Load<Reflected>(data + 96);
    __m128i x7 = Load<Reflected>(data + 112);
    data += 128;
    const __m128i stride = Key(keys.Stride);
    for (; end - data >= 128; data += 128) {
        PrefetchAhead<128>(data, end);
        x0 = _mm_xor_si128(Fold(x0, stride), Load<Reflected>(data));
        x1 = _mm_xor_si128(Fold(x1, stride), Load<Reflected>(data + 16));
        x2 = _mm_xor_si128(Fold(x2, stride), Load<Reflected>(data + 32));
        x3 = _mm_xor_si128(Fold(x3, stride), Load<Reflected>(data + 48));
        x4 = _mm_xor_si128(Fold(x4, stride), Load<Reflected>(data + 64));
        x5 = _mm_xor_si128(Fold(x5, stride), Load<Reflected>(data + 80));
        x6 = _mm_xor_si128(Fold(x6, stride), Load<Reflected>(data + 96));
        x7 = _mm_xor_si128(Fold(x7, stride), Load<Reflected>(data + 112));
    }
    __m128i x = _mm_xor_si128(x7, Fold(x6, Key(keys.Lane[6])));
    x = _mm_xor_si128(x, _mm_xor_si128(Fold(x5, Key(keys.Lane[5])), Fold(x4, Key(keys.Lane[4]))));
    x = _mm_xor_si128(x, _mm_xor_si128(Fold(x3, Key(keys.Lane[3])), Fold(x2, Key(keys.Lane[2]))));
    x = _mm_xor_si128(x, _mm_xor_si128(Fold(x1, Key(keys.Lane[1])), Fold(x0, Key(keys.Lane[0]))));
    const __m128i single = Key(keys.Lane[6]);
    for (; end - data >= 16; data += 16) {
        x = _mm_xor_si128(Fold(x, single), Load<Reflected>(data));
    }
    if constexpr (!Reflected) {
        x = _mm_shuffle_epi8(x, ByteReverse());
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), x);
    return data;
}

}  // namespace

// The reflected register sits over the first bytes of the message; the folded remainder, taken
// through the table path from a zero register, gives the register after the chunks.
QUANDREL_TARGET_FOLD uint32_t Crc32Fold(uint32_t reg, const uint8_t* data, size_t length) {
    if (length < kMinFoldLength) {
        return Crc32Slicing8(reg, data, length);
    }
    uint8_t rest[16];
    const uint8_t* tail =
        FoldChunks<true>(kCrc32Constants, _mm_cvtsi32_si128(static_cast<int>(reg)), data, length, rest);
    return Crc32Slicing8(Crc32Slicing8(0, rest, 16), tail, static_cast<size_t>(data + length - tail));
}

QUANDREL_TARGET_FOLD uint16_t Crc16StandardFold(uint16_t reg, const uint8_t* data, size_t length) {
    if (length < kMinFoldLength) {
        return Crc16StandardSlicing8(reg, data, length);
    }
    uint8_t rest[16];
    const uint8_t* tail =
        FoldChunks<true>(kCrc16StandardConstants, _mm_cvtsi32_si128(reg), data, length, rest);
    return Crc16StandardSlicing8(Crc16StandardSlicing8(0, rest, 16), tail,
                                 static_cast<size_t>(data + length - tail));
}

// CRC-16 CCITT's register r stands above the message: r * x^(8n) + M(x). Written as
// (r * x^16 mod P) * x^(8n - 16), it is a 16-bit value over the first two bytes, like a
// reflected register. The remainder of the folded 16 bytes is the register after the chunks.
QUANDREL_TARGET_FOLD uint16_t Crc16CcittFold(uint16_t reg, const uint8_t* data, size_t length) {
    if (length < kMinFoldLength) {
        return Crc16CcittSlicing8(reg, data, length);
    }
    const uint8_t zeros[2] = {0, 0};
    const uint16_t lifted = Crc16CcittByteLoop(reg, zeros, 2);
    const __m128i seed = _mm_set_epi64x(static_cast<long long>(uint64_t{lifted} << 48), 0);
    uint8_t rest[16];
    const uint8_t* tail = FoldChunks<false>(kCcittConstants, seed, data, length, rest);
    return Crc16CcittSlicing8(Crc16CcittSlicing8(0, rest, 16), tail,
                              static_cast<size_t>(data + length - tail));
}

}  // namespace quandrel

#endif
