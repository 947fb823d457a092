#include "hash/ripemd.h"

#include <utility>

namespace quandrel {

namespace {

// Per step of each line: the message word it adds and its rotation. RIPEMD-128 and -256 take the
// first four rounds of the same tables.
// left line: message word
constexpr uint8_t kLeftWord[80] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8,
    3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5, 12,
    1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6, 2,
    4, 0, 5, 9, 7, 12, 2, 10, 14, 1, 3, 8, 11, 6, 15, 13,
};
// left line: rotation
constexpr uint8_t kLeftShift[80] = {
    11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8,
    7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12,
    11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5,
    11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12,
    9, 15, 5, 11, 6, 8, 13, 12, 5, 12, 13, 14, 11, 8, 5, 6,
};
// right line: message word
constexpr uint8_t kRightWord[80] = {
    5, 14, 7, 0, 9, 2, 11, 4, 13, 6, 15, 8, 1, 10, 3, 12,
    6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2,
    15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13,
    8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14,
    12, 15, 10, 4, 1, 5, 8, 7, 6, 2, 13, 14, 0, 3, 9, 11,
};
// right line: rotation
constexpr uint8_t kRightShift[80] = {
    8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6,
    9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11,
    9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5,
    15, 5, 8, 11, 14, 14, 6, 14, 6, 9, 12, 9, 12, 5, 15, 8,
    8, 5, 12, 9, 12, 5, 14, 6, 8, 13, 6, 5, 15, 13, 11, 11,
};

// Round constants; the right lines of the four- and five-round hashes differ.
constexpr uint32_t kLeftConstant[5] = {0x00000000u, 0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xA953FD4Eu};
constexpr uint32_t kRightConstant4[4] = {0x50A28BE6u, 0x5C4DD124u, 0x6D703EF3u, 0x00000000u};
constexpr uint32_t kRightConstant5[5] = {0x50A28BE6u, 0x5C4DD124u, 0x6D703EF3u, 0x7A6D76E9u, 0x00000000u};

// sum + f_n(x, y, z) for the five Boolean functions of RIPEMD, x being the register the line
// computed last. Each is written with as little logic as possible between x and the sum: f4 as
// two added terms that never share a set bit, the term without x added while x is being computed.
template <int n>
[[gnu::always_inline]] inline uint32_t AddF(uint32_t sum, uint32_t x, uint32_t y, uint32_t z) {
    if constexpr (n == 1) {
        return sum + (x ^ y ^ z);
    } else if constexpr (n == 2) {
        return sum + (z ^ (x & (y ^ z)));  // (x & y) | (~x & z)
    } else if constexpr (n == 3) {
        return sum + ((x | ~y) ^ z);
    } else if constexpr (n == 4) {
        return sum + (y & ~z) + (x & z);  // (x & z) | (y & ~z)
    } else {
        return sum + (x ^ (y | ~z));
    }
}

inline uint32_t Word(const uint8_t* block, int i) { return load_le32(block + 4 * i); }

// Step j of a line in registers v. The registers are renamed from step to step instead of moved:
// step j's A is v[-j mod N], B the next one, and so on, so each step writes only the register it
// replaces (and, in the five-register lines, rotates its C).
template <int j, int kFunction, uint32_t kConstant, int kWord, int kShift>
[[gnu::always_inline]] inline void Step4(uint32_t (&v)[4], const uint8_t* block) {
    constexpr int a = (80 - j) % 4, b = (81 - j) % 4, c = (82 - j) % 4, d = (83 - j) % 4;
    v[a] = rotl32(AddF<kFunction>(v[a] + Word(block, kWord) + kConstant, v[b], v[c], v[d]), kShift);
}

template <int j, int kFunction, uint32_t kConstant, int kWord, int kShift>
[[gnu::always_inline]] inline void Step5(uint32_t (&v)[5], const uint8_t* block) {
    constexpr int a = (80 - j) % 5, b = (81 - j) % 5, c = (82 - j) % 5, d = (83 - j) % 5, e = (84 - j) % 5;
    v[a] = rotl32(AddF<kFunction>(v[a] + Word(block, kWord) + kConstant, v[b], v[c], v[d]), kShift) + v[e];
    v[c] = rotl32(v[c], 10);
}

// Step j of both lines, one after the other: the two lines are independent chains, and written side
// by side the processor works on both at once. With kExchange the lines trade the register named
// by the round after each round (RIPEMD-256 and -320).
template <bool kExchange, int j>
[[gnu::always_inline]] inline void FourRoundStep(uint32_t (&l)[4], uint32_t (&r)[4], const uint8_t* block) {
    constexpr int round = j / 16;
    Step4<j, round + 1, kLeftConstant[round], kLeftWord[j], kLeftShift[j]>(l, block);
    Step4<j, 4 - round, kRightConstant4[round], kRightWord[j], kRightShift[j]>(r, block);
    if constexpr (kExchange && j % 16 == 15) {
        std::swap(l[round], r[round]);
    }
}

template <bool kExchange, int j>
[[gnu::always_inline]] inline void FiveRoundStep(uint32_t (&l)[5], uint32_t (&r)[5], const uint8_t* block) {
    constexpr int round = j / 16;
    Step5<j, round + 1, kLeftConstant[round], kLeftWord[j], kLeftShift[j]>(l, block);
    Step5<j, 5 - round, kRightConstant5[round], kRightWord[j], kRightShift[j]>(r, block);
    if constexpr (kExchange && j % 16 == 15) {
        std::swap(l[round], r[round]);
    }
}

template <bool kExchange, size_t... j>
[[gnu::always_inline]] inline void FourRoundLines(uint32_t (&l)[4], uint32_t (&r)[4], const uint8_t* block,
                                                  std::index_sequence<j...>) {
    (FourRoundStep<kExchange, j>(l, r, block), ...);
}

template <bool kExchange, size_t... j>
[[gnu::always_inline]] inline void FiveRoundLines(uint32_t (&l)[5], uint32_t (&r)[5], const uint8_t* block,
                                                  std::index_sequence<j...>) {
    (FiveRoundStep<kExchange, j>(l, r, block), ...);
}

}  // namespace

void THash_RipeMD128::CompressBlocks(const uint8_t* blocks, size_t count) {
    uint32_t w1 = ChainState[0], w2 = ChainState[1], w3 = ChainState[2], w4 = ChainState[3];
    for (; count > 0; --count, blocks += kBlockSize) {
        uint32_t l[4] = {w1, w2, w3, w4};
        uint32_t r[4] = {w1, w2, w3, w4};
        FourRoundLines<false>(l, r, blocks, std::make_index_sequence<64>());
        // The cross sums mix both lines into every chaining word.
        const uint32_t t = w2 + l[2] + r[3];
        w2 = w3 + l[3] + r[0];
        w3 = w4 + l[0] + r[1];
        w4 = w1 + l[1] + r[2];
        w1 = t;
    }
    ChainState[0] = w1;
    ChainState[1] = w2;
    ChainState[2] = w3;
    ChainState[3] = w4;
}

void THash_RipeMD160::CompressBlocks(const uint8_t* blocks, size_t count) {
    uint32_t w1 = ChainState[0], w2 = ChainState[1], w3 = ChainState[2], w4 = ChainState[3],
             w5 = ChainState[4];
    for (; count > 0; --count, blocks += kBlockSize) {
        uint32_t l[5] = {w1, w2, w3, w4, w5};
        uint32_t r[5] = {w1, w2, w3, w4, w5};
        FiveRoundLines<false>(l, r, blocks, std::make_index_sequence<80>());
        const uint32_t t = w2 + l[2] + r[3];
        w2 = w3 + l[3] + r[4];
        w3 = w4 + l[4] + r[0];
        w4 = w5 + l[0] + r[1];
        w5 = w1 + l[1] + r[2];
        w1 = t;
    }
    ChainState[0] = w1;
    ChainState[1] = w2;
    ChainState[2] = w3;
    ChainState[3] = w4;
    ChainState[4] = w5;
}

void THash_RipeMD256::Reset() {
    THash_MD4::Reset();
    // The right line starts from its own four words; words 9 and 10 keep the base values and take
    // no part.
    static constexpr uint32_t kRightLine[4] = {0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567};
    std::memcpy(ChainState + 4, kRightLine, sizeof kRightLine);
}

void THash_RipeMD256::CompressBlocks(const uint8_t* blocks, size_t count) {
    uint32_t h[8];
    std::memcpy(h, ChainState, sizeof h);
    for (; count > 0; --count, blocks += kBlockSize) {
        uint32_t l[4] = {h[0], h[1], h[2], h[3]};
        uint32_t r[4] = {h[4], h[5], h[6], h[7]};
        FourRoundLines<true>(l, r, blocks, std::make_index_sequence<64>());
        for (int i = 0; i < 4; ++i) {
            h[i] += l[i];
            h[4 + i] += r[i];
        }
    }
    std::memcpy(ChainState, h, sizeof h);
}

void THash_RipeMD320::CompressBlocks(const uint8_t* blocks, size_t count) {
    uint32_t h[10];
    std::memcpy(h, ChainState, sizeof h);
    for (; count > 0; --count, blocks += kBlockSize) {
        uint32_t l[5] = {h[0], h[1], h[2], h[3], h[4]};
        uint32_t r[5] = {h[5], h[6], h[7], h[8], h[9]};
        FiveRoundLines<true>(l, r, blocks, std::make_index_sequence<80>());
        for (int i = 0; i < 5; ++i) {
            h[i] += l[i];
            h[5 + i] += r[i];
        }
    }
    std::memcpy(ChainState, h, sizeof h);
}

}  // namespace quandrel
