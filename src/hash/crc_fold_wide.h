// The CRCs folded 256 or 512 bits at a time (VPCLMULQDQ): the 128-bit folding of crc_fold.cpp on
// vectors of two or four 16-byte lanes, eight vectors side by side. Written against a thin set of
// operations named after the instructions they stand for; the program instantiates it with the
// instructions themselves (crc_fold_avx2.cpp, crc_fold_avx512.cpp), the tests also with software
// models of them, so that the algorithm is checked on machines without the instructions.
//
// The operation set I provides I::V, a vector of I::kLanes 16-byte lanes, and:
//   Load(p), Store(p, v)     16 * kLanes bytes as they stand in memory
//   Xor(a, b)
//   Clmul<imm>(a, b)         per lane: the carry-less product of the 64-bit half imm & 1 of a and
//                            the half (imm >> 4) & 1 of b (VPCLMULQDQ)
//   ShuffleBytes(v, mask)    per lane: byte i is the lane's byte mask[i] & 15, or 0 where mask[i]
//                            has its top bit set (VPSHUFB)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "hash/bytes.h"
#include "hash/checksum_kernels.h"
#include "hash/crc_fold_keys.h"

#if defined(__x86_64__)

namespace quandrel::crc_wide {

template <size_t kLanes>
struct WideKeys {
    alignas(64) uint64_t Stride[2 * kLanes];     // every lane over the eight vectors
    alignas(64) uint64_t Vector[7][2 * kLanes];  // vector k onto vector 7: (7 - k) vectors further
    // Lane j onto the last lane: (kLanes - 1 - j) lanes further; zero for the last lane itself.
    alignas(64) uint64_t Lane[2 * kLanes];
};

template <size_t kLanes>
constexpr WideKeys<kLanes> MakeWideKeys(const CrcPolynomial& p) {
    constexpr unsigned kVectorBits = 128 * kLanes;
    WideKeys<kLanes> keys{};
    const auto put = [](uint64_t* lane, const FoldKey& key) {
        lane[0] = key.Lo;
        lane[1] = key.Hi;
    };
    for (size_t j = 0; j < kLanes; ++j) {
        put(keys.Stride + 2 * j, MakeKey(8 * kVectorBits, p));
        for (unsigned k = 0; k < 7; ++k) {
            put(keys.Vector[k] + 2 * j, MakeKey((7 - k) * kVectorBits, p));
        }
        if (j + 1 < kLanes) {
            put(keys.Lane + 2 * j, MakeKey(static_cast<unsigned>(kLanes - 1 - j) * 128, p));
        }
    }
    return keys;
}

template <size_t kLanes>
inline constexpr WideKeys<kLanes> kCrc32Keys = MakeWideKeys<kLanes>(kCrc32Polynomial);
template <size_t kLanes>
inline constexpr WideKeys<kLanes> kCrc16StandardKeys = MakeWideKeys<kLanes>(kCrc16StandardPolynomial);
template <size_t kLanes>
inline constexpr WideKeys<kLanes> kCrc16CcittKeys = MakeWideKeys<kLanes>(kCrc16CcittPolynomial);

// Reverses the bytes of each 16-byte lane.
template <size_t kBytes>
struct ByteOrder {
    alignas(64) uint8_t Bytes[kBytes];
};

template <size_t kBytes>
constexpr ByteOrder<kBytes> LaneReversed() {
    ByteOrder<kBytes> order{};
    for (size_t i = 0; i < kBytes; ++i) {
        order.Bytes[i] = static_cast<uint8_t>(15 - i % 16);
    }
    return order;
}

template <size_t kBytes>
inline constexpr ByteOrder<kBytes> kLaneReverse = LaneReversed<kBytes>();

// Runs shorter than the eight vectors go to the 128-bit path.
template <class I>
inline constexpr size_t kMinLength = 8 * 16 * I::kLanes;

// Folds the whole vectors of data (length >= kMinLength<I>), `seed` (16 bytes in message order)
// XORed into its first bytes, into 16 bytes in message order whose CRC from a zero register is
// the register after those vectors. Returns the unread tail.
template <class I, bool kReflected>
[[gnu::always_inline]] inline const uint8_t* FoldVectors(const WideKeys<I::kLanes>& keys,
                                                         const uint8_t (&seed)[16], const uint8_t* data,
                                                         size_t length, uint8_t (&rest)[16]) {
    using V = typename I::V;
    constexpr size_t kLanes = I::kLanes;
    constexpr size_t kVector = 16 * kLanes;
    constexpr size_t kStride = 8 * kVector;
    const uint8_t* const end = data + length;
    // Each lane as it stands for the reflected CRCs, byte-reversed for CRC-16 CCITT; a lane is
    // folded forward by XORing its two halves' carry-less products with the key's. (Written out
    // rather than in helpers: vectors pass only between functions built for the instructions.)
    [[maybe_unused]] const V reverse = I::Load(kLaneReverse<kVector>.Bytes);
    alignas(64) uint8_t first[kVector] = {};
    std::memcpy(first, seed, 16);
    V x[8];
#pragma GCC unroll 8
    for (size_t k = 0; k < 8; ++k) {
        x[k] = I::Load(data + k * kVector);
        if (k == 0) {
            x[k] = I::Xor(x[k], I::Load(first));
        }
        if constexpr (!kReflected) {
            x[k] = I::ShuffleBytes(x[k], reverse);
        }
    }
    data += kStride;
    const V stride = I::Load(keys.Stride);
    for (; static_cast<size_t>(end - data) >= kStride; data += kStride) {
        PrefetchAhead<kStride>(data, end);
#pragma GCC unroll 8
        for (size_t k = 0; k < 8; ++k) {
            V next = I::Load(data + k * kVector);
            if constexpr (!kReflected) {
                next = I::ShuffleBytes(next, reverse);
            }
            x[k] = I::Xor(
                I::Xor(I::template Clmul<0x00>(x[k], stride), I::template Clmul<0x11>(x[k], stride)), next);
        }
    }
    V sum = x[7];
#pragma GCC unroll 7
    for (size_t k = 0; k < 7; ++k) {
        const V key = I::Load(keys.Vector[k]);
        sum = I::Xor(sum, I::Xor(I::template Clmul<0x00>(x[k], key), I::template Clmul<0x11>(x[k], key)));
    }
    // Every lane but the last carried onto the last one, which stays as it is.
    alignas(64) uint64_t carried[2 * kLanes];
    alignas(64) uint64_t lanes[2 * kLanes];
    const V laneKey = I::Load(keys.Lane);
    I::Store(carried, I::Xor(I::template Clmul<0x00>(sum, laneKey), I::template Clmul<0x11>(sum, laneKey)));
    I::Store(lanes, sum);
    uint64_t lo = lanes[2 * kLanes - 2];
    uint64_t hi = lanes[2 * kLanes - 1];
    for (size_t j = 0; j + 1 < kLanes; ++j) {
        lo ^= carried[2 * j];
        hi ^= carried[2 * j + 1];
    }
    store_le64(rest, lo);
    store_le64(rest + 8, hi);
    if constexpr (!kReflected) {
        for (size_t i = 0; i < 8; ++i) {
            std::swap(rest[i], rest[15 - i]);
        }
    }
    return data;
}

// The kernels of checksum_kernels.h on the wide folding; the tail after the last whole vectors
// takes the 128-bit path.

template <class I>
[[gnu::always_inline]] inline uint32_t Crc32(uint32_t reg, const uint8_t* data, size_t length) {
    if (length < kMinLength<I>) {
        return Crc32Fold(reg, data, length);
    }
    uint8_t seed[16] = {};
    store_le32(seed, reg);
    uint8_t rest[16];
    const uint8_t* tail = FoldVectors<I, true>(kCrc32Keys<I::kLanes>, seed, data, length, rest);
    return Crc32Fold(Crc32Slicing8(0, rest, 16), tail, static_cast<size_t>(data + length - tail));
}

template <class I>
[[gnu::always_inline]] inline uint16_t Crc16Standard(uint16_t reg, const uint8_t* data, size_t length) {
    if (length < kMinLength<I>) {
        return Crc16StandardFold(reg, data, length);
    }
    uint8_t seed[16] = {static_cast<uint8_t>(reg), static_cast<uint8_t>(reg >> 8)};
    uint8_t rest[16];
    const uint8_t* tail = FoldVectors<I, true>(kCrc16StandardKeys<I::kLanes>, seed, data, length, rest);
    return Crc16StandardFold(Crc16StandardSlicing8(0, rest, 16), tail,
                             static_cast<size_t>(data + length - tail));
}

// CRC-16 CCITT's register r stands above the message: r * x^(8n) + M(x). Written as
// (r * x^16 mod P) * x^(8n - 16), it is a 16-bit value over the first two bytes, most significant
// byte first.
template <class I>
[[gnu::always_inline]] inline uint16_t Crc16Ccitt(uint16_t reg, const uint8_t* data, size_t length) {
    if (length < kMinLength<I>) {
        return Crc16CcittFold(reg, data, length);
    }
    const uint8_t zeros[2] = {0, 0};
    const uint16_t lifted = Crc16CcittByteLoop(reg, zeros, 2);
    uint8_t seed[16] = {static_cast<uint8_t>(lifted >> 8), static_cast<uint8_t>(lifted)};
    uint8_t rest[16];
    const uint8_t* tail = FoldVectors<I, false>(kCrc16CcittKeys<I::kLanes>, seed, data, length, rest);
    return Crc16CcittFold(Crc16CcittSlicing8(0, rest, 16), tail, static_cast<size_t>(data + length - tail));
}

}  // namespace quandrel::crc_wide

#endif  // __x86_64__
