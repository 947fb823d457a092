// What the SSSE3 and AVX2 paths of SHA and SHA-1 share: the message schedule computed four words
// at a time in vector registers (W + K, stored for the scalar rounds) and the scalar rounds that
// read it. Each path includes this once, compiled for its own instruction set.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "hash/bytes.h"

namespace quandrel::sha_vector {

inline constexpr uint32_t kK[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};

// The schedule in groups of four words. A group of W + K for one block takes four consecutive
// words of the output; with two blocks side by side (kLanes = 2) block 0 takes words 0..3 and
// block 1 words 4..7 of each eight.
//
// W[t] = rotl1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]) for t = 16..31: the fourth word of a group
// needs the first, so the group is computed with that term zero and its fourth word patched with
// the first word rotated once more. From t = 32 on, the equivalent
// W[t] = rotl2(W[t-6] ^ W[t-16] ^ W[t-28] ^ W[t-32]) reaches back at least six words and needs
// no patch. SHA's schedule is the same without any rotation.

// Vector operations on one block (16 bytes) or two (32 bytes, one block per 16-byte half), in
// GCC's generic vectors: they take whatever instructions the calling path is compiled for, so the
// same schedule serves the SSSE3 and the AVX2 path. Every permutation stays within a half.
using V1 = uint32_t __attribute__((vector_size(16)));
using V2 = uint32_t __attribute__((vector_size(32)));
using Bytes1 = uint8_t __attribute__((vector_size(16)));
using Bytes2 = uint8_t __attribute__((vector_size(32)));

template <class V>
inline constexpr int kLanes = sizeof(V) / 16;

// Group g of each block, words made from big-endian bytes.
template <class V>
[[gnu::always_inline]] inline V Load(const uint8_t* blocks, int g) {
    Bytes1 first;
    std::memcpy(&first, blocks + 16 * g, 16);
    first = __builtin_shufflevector(first, first, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    if constexpr (kLanes<V> == 1) {
        return reinterpret_cast<V>(first);
    } else {
        Bytes1 second;
        std::memcpy(&second, blocks + 64 + 16 * g, 16);
        second =
            __builtin_shufflevector(second, second, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
        return reinterpret_cast<V>(__builtin_shufflevector(first, second, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                           11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                                           24, 25, 26, 27, 28, 29, 30, 31));
    }
}

// Per half: (a1, a2, a3, 0). The zeros are taken from the same half, so that the compiler sees a
// shift within each half.
template <class V>
[[gnu::always_inline]] inline V DownOne(const V& a) {
    if constexpr (kLanes<V> == 1) {
        return __builtin_shufflevector(a, V{}, 1, 2, 3, 4);
    } else {
        return __builtin_shufflevector(a, V{}, 1, 2, 3, 8, 5, 6, 7, 12);
    }
}

// Per half: (0, 0, 0, a0).
template <class V>
[[gnu::always_inline]] inline V FirstToLast(const V& a) {
    if constexpr (kLanes<V> == 1) {
        return __builtin_shufflevector(a, V{}, 5, 6, 7, 0);
    } else {
        return __builtin_shufflevector(a, V{}, 9, 10, 11, 0, 13, 14, 15, 4);
    }
}

// Per half: (lo2, lo3, hi0, hi1).
template <class V>
[[gnu::always_inline]] inline V Middle(const V& hi, const V& lo) {
    if constexpr (kLanes<V> == 1) {
        return __builtin_shufflevector(lo, hi, 2, 3, 4, 5);
    } else {
        return __builtin_shufflevector(lo, hi, 2, 3, 8, 9, 6, 7, 12, 13);
    }
}

template <class V>
[[gnu::always_inline]] inline V Rotl(const V& a, int n) {
    return (a << n) | (a >> (32 - n));
}

template <class V>
[[gnu::always_inline]] inline void Store(uint32_t* out, const V& a) {
    std::memcpy(out, &a, sizeof a);
}

// Writes W[t] + K[t] for t = 0..79 of kLanes consecutive blocks into wk (20 groups of 4 * kLanes),
// one group at a time, so that the rounds of the blocks before can take the groups in between.
template <class V, bool kRotate>
struct Scheduler {
    static constexpr int kStride = 4 * kLanes<V>;

    const uint8_t* Blocks;
    uint32_t* WK;
    V w[8];  // the last eight groups, group g in w[g % 8]

    template <int g>
    [[gnu::always_inline]] void Group() {
        if constexpr (g < 4) {
            w[g] = Load<V>(Blocks, g);
        } else if constexpr (g < 8) {
            const V t = DownOne(w[g - 1]) ^ w[g - 2] ^ Middle(w[g - 3], w[g - 4]) ^ w[g - 4];
            const V patch = FirstToLast(t);
            w[g] = kRotate ? Rotl(t, 1) ^ Rotl(patch, 2) : t ^ patch;
        } else {
            const V t = Middle(w[(g - 1) & 7], w[(g - 2) & 7]) ^ w[(g - 4) & 7] ^ w[(g - 7) & 7] ^ w[g & 7];
            w[g & 7] = kRotate ? Rotl(t, 2) : t;
        }
        Store(WK + kStride * g, w[g & 7] + kK[g / 5]);
    }

    // Groups [from, to).
    template <int from, int to>
    [[gnu::always_inline]] void Groups() {
        if constexpr (from < to) {
            Group<from>();
            Groups<from + 1, to>();
        }
    }
};

// The Boolean functions as two terms that the step adds one after the other: where the terms never
// share a set bit their sum is the function, and the two additions take one level of logic off the
// path from B to the next A. (~b & d is one instruction with BMI1's ANDN.)
struct Terms {
    uint32_t First;
    uint32_t Second;
};
inline Terms Choose(uint32_t b, uint32_t c, uint32_t d) { return {b & c, ~b & d}; }
inline Terms Parity(uint32_t b, uint32_t c, uint32_t d) { return {b ^ c ^ d, 0}; }
inline Terms Majority(uint32_t b, uint32_t c, uint32_t d) { return {b & c, d & (b ^ c)}; }

// The 80 rounds over one block's W + K (groups of four words kStride apart). After each fifth
// step k (0..15) they call between(std::integral_constant<int, k>), which may compute part of the
// next schedule: its vector instructions then fill the gaps the rounds leave.
//
// Each step also computes the Boolean function of the next step and rotates the register that
// becomes the next B at once: a step then needs no copies, the value of A is consumed where it is
// produced, and the chain from one A to the next is a rotation and an addition. The register named
// b therefore always holds B already rotated by 30 bits.
template <int kStride, class Between>
[[gnu::always_inline]] inline void Rounds(uint32_t (&state)[5], const uint32_t* wk, Between&& between) {
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    Terms f = Choose(b, c, d);
    b = rotl32(b, 30);
    // clang-format off
#define WK(t) wk[((t) / 4) * kStride + (t) % 4]
#define STEP(next, a, b, c, d, e, t) \
    e += WK(t) + f.First;            \
    e += f.Second;                   \
    e += rotl32(a, 5);               \
    f = next(a, b, c);               \
    a = rotl32(a, 30)
#define FIVE(f1, f2, t)                 \
    STEP(f1, a, b, c, d, e, t);     \
    STEP(f1, e, a, b, c, d, t + 1); \
    STEP(f1, d, e, a, b, c, t + 2); \
    STEP(f1, c, d, e, a, b, t + 3); \
    STEP(f2, b, c, d, e, a, t + 4); \
    between(std::integral_constant<int, (t) / 5>())
    FIVE(Choose, Choose, 0); FIVE(Choose, Choose, 5); FIVE(Choose, Choose, 10); FIVE(Choose, Parity, 15);
    FIVE(Parity, Parity, 20); FIVE(Parity, Parity, 25); FIVE(Parity, Parity, 30); FIVE(Parity, Majority, 35);
    FIVE(Majority, Majority, 40); FIVE(Majority, Majority, 45); FIVE(Majority, Majority, 50);
    FIVE(Majority, Parity, 55);
    FIVE(Parity, Parity, 60); FIVE(Parity, Parity, 65); FIVE(Parity, Parity, 70); FIVE(Parity, Parity, 75);
#undef FIVE
#undef STEP
#undef WK
    // clang-format on
    state[0] += a;
    state[1] += rotl32(b, 2);  // B itself, not yet rotated
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

inline constexpr auto kNothingBetween = [](auto) {};

// Asks for the data 2 KiB ahead: on long inputs read from memory the hardware prefetcher alone
// leaves the rounds waiting now and then. (Integer arithmetic: the address may lie past the input,
// and a prefetch never faults.)
inline void PrefetchAhead(const uint8_t* p) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + 2048));
}

// The rounds read W + K from memory as operands of their additions, which costs less than moving
// each word out of a vector register; this keeps the compiler from doing the latter.
inline void KeepInMemory(uint32_t* wk) { __asm__ __volatile__("" : : "r"(wk) : "memory"); }

}  // namespace quandrel::sha_vector
