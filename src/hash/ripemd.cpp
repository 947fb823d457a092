#include "hash/ripemd.h"

#include <utility>

namespace quandrel {

namespace {

// The five Boolean functions of RIPEMD; the left line takes them in order, the right line in
// reverse order.
inline uint32_t F1(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t F2(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }  // (x&y)|(~x&z)
inline uint32_t F3(uint32_t x, uint32_t y, uint32_t z) { return (x | ~y) ^ z; }
inline uint32_t F4(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }  // (x&z)|(y&~z)
inline uint32_t F5(uint32_t x, uint32_t y, uint32_t z) { return x ^ (y | ~z); }

// Registers are renamed from step to step instead of moved, so each step names the register it
// replaces first. In the four-register lines the names return to a, b, c, d after every round;
// in the five-register lines they do after every five steps. In both cases the register the
// standards exchange after round n is the local named by the n-th letter.
// A step L<round> or R<round> (left or right line) takes the registers, then the index of the
// message word and the rotation of that step.

#define STEP4(f, k, a, b, c, d, i, s) a = rotl32(a + f(b, c, d) + x[i] + (k), s)
#define STEP5(f, k, a, b, c, d, e, i, s)           \
    a = rotl32(a + f(b, c, d) + x[i] + (k), s) + e; \
    c = rotl32(c, 10)

// Both lines of RIPEMD-128 over one block; with kExchange the lines trade a register after each
// round, which makes them RIPEMD-256.
template <bool kExchange>
[[gnu::always_inline]] inline void FourRoundLines(const uint32_t* x, uint32_t& al, uint32_t& bl, uint32_t& cl,
                                                  uint32_t& dl, uint32_t& ar, uint32_t& br, uint32_t& cr,
                                                  uint32_t& dr) {
#define L1(a, b, c, d, i, s) STEP4(F1, 0x00000000u, a, b, c, d, i, s)
#define L2(a, b, c, d, i, s) STEP4(F2, 0x5A827999u, a, b, c, d, i, s)
#define L3(a, b, c, d, i, s) STEP4(F3, 0x6ED9EBA1u, a, b, c, d, i, s)
#define L4(a, b, c, d, i, s) STEP4(F4, 0x8F1BBCDCu, a, b, c, d, i, s)
#define R1(a, b, c, d, i, s) STEP4(F4, 0x50A28BE6u, a, b, c, d, i, s)
#define R2(a, b, c, d, i, s) STEP4(F3, 0x5C4DD124u, a, b, c, d, i, s)
#define R3(a, b, c, d, i, s) STEP4(F2, 0x6D703EF3u, a, b, c, d, i, s)
#define R4(a, b, c, d, i, s) STEP4(F1, 0x00000000u, a, b, c, d, i, s)
    // clang-format off
    L1(al, bl, cl, dl, 0, 11); L1(dl, al, bl, cl, 1, 14);
    L1(cl, dl, al, bl, 2, 15); L1(bl, cl, dl, al, 3, 12);
    L1(al, bl, cl, dl, 4, 5); L1(dl, al, bl, cl, 5, 8);
    L1(cl, dl, al, bl, 6, 7); L1(bl, cl, dl, al, 7, 9);
    L1(al, bl, cl, dl, 8, 11); L1(dl, al, bl, cl, 9, 13);
    L1(cl, dl, al, bl, 10, 14); L1(bl, cl, dl, al, 11, 15);
    L1(al, bl, cl, dl, 12, 6); L1(dl, al, bl, cl, 13, 7);
    L1(cl, dl, al, bl, 14, 9); L1(bl, cl, dl, al, 15, 8);
    R1(ar, br, cr, dr, 5, 8); R1(dr, ar, br, cr, 14, 9);
    R1(cr, dr, ar, br, 7, 9); R1(br, cr, dr, ar, 0, 11);
    R1(ar, br, cr, dr, 9, 13); R1(dr, ar, br, cr, 2, 15);
    R1(cr, dr, ar, br, 11, 15); R1(br, cr, dr, ar, 4, 5);
    R1(ar, br, cr, dr, 13, 7); R1(dr, ar, br, cr, 6, 7);
    R1(cr, dr, ar, br, 15, 8); R1(br, cr, dr, ar, 8, 11);
    R1(ar, br, cr, dr, 1, 14); R1(dr, ar, br, cr, 10, 14);
    R1(cr, dr, ar, br, 3, 12); R1(br, cr, dr, ar, 12, 6);
    if constexpr (kExchange) {
        std::swap(al, ar);
    }
    L2(al, bl, cl, dl, 7, 7); L2(dl, al, bl, cl, 4, 6);
    L2(cl, dl, al, bl, 13, 8); L2(bl, cl, dl, al, 1, 13);
    L2(al, bl, cl, dl, 10, 11); L2(dl, al, bl, cl, 6, 9);
    L2(cl, dl, al, bl, 15, 7); L2(bl, cl, dl, al, 3, 15);
    L2(al, bl, cl, dl, 12, 7); L2(dl, al, bl, cl, 0, 12);
    L2(cl, dl, al, bl, 9, 15); L2(bl, cl, dl, al, 5, 9);
    L2(al, bl, cl, dl, 2, 11); L2(dl, al, bl, cl, 14, 7);
    L2(cl, dl, al, bl, 11, 13); L2(bl, cl, dl, al, 8, 12);
    R2(ar, br, cr, dr, 6, 9); R2(dr, ar, br, cr, 11, 13);
    R2(cr, dr, ar, br, 3, 15); R2(br, cr, dr, ar, 7, 7);
    R2(ar, br, cr, dr, 0, 12); R2(dr, ar, br, cr, 13, 8);
    R2(cr, dr, ar, br, 5, 9); R2(br, cr, dr, ar, 10, 11);
    R2(ar, br, cr, dr, 14, 7); R2(dr, ar, br, cr, 15, 7);
    R2(cr, dr, ar, br, 8, 12); R2(br, cr, dr, ar, 12, 7);
    R2(ar, br, cr, dr, 4, 6); R2(dr, ar, br, cr, 9, 15);
    R2(cr, dr, ar, br, 1, 13); R2(br, cr, dr, ar, 2, 11);
    if constexpr (kExchange) {
        std::swap(bl, br);
    }
    L3(al, bl, cl, dl, 3, 11); L3(dl, al, bl, cl, 10, 13);
    L3(cl, dl, al, bl, 14, 6); L3(bl, cl, dl, al, 4, 7);
    L3(al, bl, cl, dl, 9, 14); L3(dl, al, bl, cl, 15, 9);
    L3(cl, dl, al, bl, 8, 13); L3(bl, cl, dl, al, 1, 15);
    L3(al, bl, cl, dl, 2, 14); L3(dl, al, bl, cl, 7, 8);
    L3(cl, dl, al, bl, 0, 13); L3(bl, cl, dl, al, 6, 6);
    L3(al, bl, cl, dl, 13, 5); L3(dl, al, bl, cl, 11, 12);
    L3(cl, dl, al, bl, 5, 7); L3(bl, cl, dl, al, 12, 5);
    R3(ar, br, cr, dr, 15, 9); R3(dr, ar, br, cr, 5, 7);
    R3(cr, dr, ar, br, 1, 15); R3(br, cr, dr, ar, 3, 11);
    R3(ar, br, cr, dr, 7, 8); R3(dr, ar, br, cr, 14, 6);
    R3(cr, dr, ar, br, 6, 6); R3(br, cr, dr, ar, 9, 14);
    R3(ar, br, cr, dr, 11, 12); R3(dr, ar, br, cr, 8, 13);
    R3(cr, dr, ar, br, 12, 5); R3(br, cr, dr, ar, 2, 14);
    R3(ar, br, cr, dr, 10, 13); R3(dr, ar, br, cr, 0, 13);
    R3(cr, dr, ar, br, 4, 7); R3(br, cr, dr, ar, 13, 5);
    if constexpr (kExchange) {
        std::swap(cl, cr);
    }
    L4(al, bl, cl, dl, 1, 11); L4(dl, al, bl, cl, 9, 12);
    L4(cl, dl, al, bl, 11, 14); L4(bl, cl, dl, al, 10, 15);
    L4(al, bl, cl, dl, 0, 14); L4(dl, al, bl, cl, 8, 15);
    L4(cl, dl, al, bl, 12, 9); L4(bl, cl, dl, al, 4, 8);
    L4(al, bl, cl, dl, 13, 9); L4(dl, al, bl, cl, 3, 14);
    L4(cl, dl, al, bl, 7, 5); L4(bl, cl, dl, al, 15, 6);
    L4(al, bl, cl, dl, 14, 8); L4(dl, al, bl, cl, 5, 6);
    L4(cl, dl, al, bl, 6, 5); L4(bl, cl, dl, al, 2, 12);
    R4(ar, br, cr, dr, 8, 15); R4(dr, ar, br, cr, 6, 5);
    R4(cr, dr, ar, br, 4, 8); R4(br, cr, dr, ar, 1, 11);
    R4(ar, br, cr, dr, 3, 14); R4(dr, ar, br, cr, 11, 14);
    R4(cr, dr, ar, br, 15, 6); R4(br, cr, dr, ar, 0, 14);
    R4(ar, br, cr, dr, 5, 6); R4(dr, ar, br, cr, 12, 9);
    R4(cr, dr, ar, br, 2, 12); R4(br, cr, dr, ar, 13, 9);
    R4(ar, br, cr, dr, 9, 12); R4(dr, ar, br, cr, 7, 5);
    R4(cr, dr, ar, br, 10, 15); R4(br, cr, dr, ar, 14, 8);
    if constexpr (kExchange) {
        std::swap(dl, dr);
    }
    // clang-format on
#undef L1
#undef L2
#undef L3
#undef L4
#undef R1
#undef R2
#undef R3
#undef R4
}

// Both lines of RIPEMD-160 over one block; with kExchange the lines trade a register after each
// round, which makes them RIPEMD-320.
template <bool kExchange>
[[gnu::always_inline]] inline void FiveRoundLines(const uint32_t* x, uint32_t& al, uint32_t& bl, uint32_t& cl,
                                                  uint32_t& dl, uint32_t& el, uint32_t& ar, uint32_t& br,
                                                  uint32_t& cr, uint32_t& dr, uint32_t& er) {
#define L1(a, b, c, d, e, i, s) STEP5(F1, 0x00000000u, a, b, c, d, e, i, s)
#define L2(a, b, c, d, e, i, s) STEP5(F2, 0x5A827999u, a, b, c, d, e, i, s)
#define L3(a, b, c, d, e, i, s) STEP5(F3, 0x6ED9EBA1u, a, b, c, d, e, i, s)
#define L4(a, b, c, d, e, i, s) STEP5(F4, 0x8F1BBCDCu, a, b, c, d, e, i, s)
#define L5(a, b, c, d, e, i, s) STEP5(F5, 0xA953FD4Eu, a, b, c, d, e, i, s)
#define R1(a, b, c, d, e, i, s) STEP5(F5, 0x50A28BE6u, a, b, c, d, e, i, s)
#define R2(a, b, c, d, e, i, s) STEP5(F4, 0x5C4DD124u, a, b, c, d, e, i, s)
#define R3(a, b, c, d, e, i, s) STEP5(F3, 0x6D703EF3u, a, b, c, d, e, i, s)
#define R4(a, b, c, d, e, i, s) STEP5(F2, 0x7A6D76E9u, a, b, c, d, e, i, s)
#define R5(a, b, c, d, e, i, s) STEP5(F1, 0x00000000u, a, b, c, d, e, i, s)
    // clang-format off
    L1(al, bl, cl, dl, el, 0, 11); L1(el, al, bl, cl, dl, 1, 14);
    L1(dl, el, al, bl, cl, 2, 15); L1(cl, dl, el, al, bl, 3, 12);
    L1(bl, cl, dl, el, al, 4, 5); L1(al, bl, cl, dl, el, 5, 8);
    L1(el, al, bl, cl, dl, 6, 7); L1(dl, el, al, bl, cl, 7, 9);
    L1(cl, dl, el, al, bl, 8, 11); L1(bl, cl, dl, el, al, 9, 13);
    L1(al, bl, cl, dl, el, 10, 14); L1(el, al, bl, cl, dl, 11, 15);
    L1(dl, el, al, bl, cl, 12, 6); L1(cl, dl, el, al, bl, 13, 7);
    L1(bl, cl, dl, el, al, 14, 9); L1(al, bl, cl, dl, el, 15, 8);
    R1(ar, br, cr, dr, er, 5, 8); R1(er, ar, br, cr, dr, 14, 9);
    R1(dr, er, ar, br, cr, 7, 9); R1(cr, dr, er, ar, br, 0, 11);
    R1(br, cr, dr, er, ar, 9, 13); R1(ar, br, cr, dr, er, 2, 15);
    R1(er, ar, br, cr, dr, 11, 15); R1(dr, er, ar, br, cr, 4, 5);
    R1(cr, dr, er, ar, br, 13, 7); R1(br, cr, dr, er, ar, 6, 7);
    R1(ar, br, cr, dr, er, 15, 8); R1(er, ar, br, cr, dr, 8, 11);
    R1(dr, er, ar, br, cr, 1, 14); R1(cr, dr, er, ar, br, 10, 14);
    R1(br, cr, dr, er, ar, 3, 12); R1(ar, br, cr, dr, er, 12, 6);
    if constexpr (kExchange) {
        std::swap(al, ar);
    }
    L2(el, al, bl, cl, dl, 7, 7); L2(dl, el, al, bl, cl, 4, 6);
    L2(cl, dl, el, al, bl, 13, 8); L2(bl, cl, dl, el, al, 1, 13);
    L2(al, bl, cl, dl, el, 10, 11); L2(el, al, bl, cl, dl, 6, 9);
    L2(dl, el, al, bl, cl, 15, 7); L2(cl, dl, el, al, bl, 3, 15);
    L2(bl, cl, dl, el, al, 12, 7); L2(al, bl, cl, dl, el, 0, 12);
    L2(el, al, bl, cl, dl, 9, 15); L2(dl, el, al, bl, cl, 5, 9);
    L2(cl, dl, el, al, bl, 2, 11); L2(bl, cl, dl, el, al, 14, 7);
    L2(al, bl, cl, dl, el, 11, 13); L2(el, al, bl, cl, dl, 8, 12);
    R2(er, ar, br, cr, dr, 6, 9); R2(dr, er, ar, br, cr, 11, 13);
    R2(cr, dr, er, ar, br, 3, 15); R2(br, cr, dr, er, ar, 7, 7);
    R2(ar, br, cr, dr, er, 0, 12); R2(er, ar, br, cr, dr, 13, 8);
    R2(dr, er, ar, br, cr, 5, 9); R2(cr, dr, er, ar, br, 10, 11);
    R2(br, cr, dr, er, ar, 14, 7); R2(ar, br, cr, dr, er, 15, 7);
    R2(er, ar, br, cr, dr, 8, 12); R2(dr, er, ar, br, cr, 12, 7);
    R2(cr, dr, er, ar, br, 4, 6); R2(br, cr, dr, er, ar, 9, 15);
    R2(ar, br, cr, dr, er, 1, 13); R2(er, ar, br, cr, dr, 2, 11);
    if constexpr (kExchange) {
        std::swap(bl, br);
    }
    L3(dl, el, al, bl, cl, 3, 11); L3(cl, dl, el, al, bl, 10, 13);
    L3(bl, cl, dl, el, al, 14, 6); L3(al, bl, cl, dl, el, 4, 7);
    L3(el, al, bl, cl, dl, 9, 14); L3(dl, el, al, bl, cl, 15, 9);
    L3(cl, dl, el, al, bl, 8, 13); L3(bl, cl, dl, el, al, 1, 15);
    L3(al, bl, cl, dl, el, 2, 14); L3(el, al, bl, cl, dl, 7, 8);
    L3(dl, el, al, bl, cl, 0, 13); L3(cl, dl, el, al, bl, 6, 6);
    L3(bl, cl, dl, el, al, 13, 5); L3(al, bl, cl, dl, el, 11, 12);
    L3(el, al, bl, cl, dl, 5, 7); L3(dl, el, al, bl, cl, 12, 5);
    R3(dr, er, ar, br, cr, 15, 9); R3(cr, dr, er, ar, br, 5, 7);
    R3(br, cr, dr, er, ar, 1, 15); R3(ar, br, cr, dr, er, 3, 11);
    R3(er, ar, br, cr, dr, 7, 8); R3(dr, er, ar, br, cr, 14, 6);
    R3(cr, dr, er, ar, br, 6, 6); R3(br, cr, dr, er, ar, 9, 14);
    R3(ar, br, cr, dr, er, 11, 12); R3(er, ar, br, cr, dr, 8, 13);
    R3(dr, er, ar, br, cr, 12, 5); R3(cr, dr, er, ar, br, 2, 14);
    R3(br, cr, dr, er, ar, 10, 13); R3(ar, br, cr, dr, er, 0, 13);
    R3(er, ar, br, cr, dr, 4, 7); R3(dr, er, ar, br, cr, 13, 5);
    if constexpr (kExchange) {
        std::swap(cl, cr);
    }
    L4(cl, dl, el, al, bl, 1, 11); L4(bl, cl, dl, el, al, 9, 12);
    L4(al, bl, cl, dl, el, 11, 14); L4(el, al, bl, cl, dl, 10, 15);
    L4(dl, el, al, bl, cl, 0, 14); L4(cl, dl, el, al, bl, 8, 15);
    L4(bl, cl, dl, el, al, 12, 9); L4(al, bl, cl, dl, el, 4, 8);
    L4(el, al, bl, cl, dl, 13, 9); L4(dl, el, al, bl, cl, 3, 14);
    L4(cl, dl, el, al, bl, 7, 5); L4(bl, cl, dl, el, al, 15, 6);
    L4(al, bl, cl, dl, el, 14, 8); L4(el, al, bl, cl, dl, 5, 6);
    L4(dl, el, al, bl, cl, 6, 5); L4(cl, dl, el, al, bl, 2, 12);
    R4(cr, dr, er, ar, br, 8, 15); R4(br, cr, dr, er, ar, 6, 5);
    R4(ar, br, cr, dr, er, 4, 8); R4(er, ar, br, cr, dr, 1, 11);
    R4(dr, er, ar, br, cr, 3, 14); R4(cr, dr, er, ar, br, 11, 14);
    R4(br, cr, dr, er, ar, 15, 6); R4(ar, br, cr, dr, er, 0, 14);
    R4(er, ar, br, cr, dr, 5, 6); R4(dr, er, ar, br, cr, 12, 9);
    R4(cr, dr, er, ar, br, 2, 12); R4(br, cr, dr, er, ar, 13, 9);
    R4(ar, br, cr, dr, er, 9, 12); R4(er, ar, br, cr, dr, 7, 5);
    R4(dr, er, ar, br, cr, 10, 15); R4(cr, dr, er, ar, br, 14, 8);
    if constexpr (kExchange) {
        std::swap(dl, dr);
    }
    L5(bl, cl, dl, el, al, 4, 9); L5(al, bl, cl, dl, el, 0, 15);
    L5(el, al, bl, cl, dl, 5, 5); L5(dl, el, al, bl, cl, 9, 11);
    L5(cl, dl, el, al, bl, 7, 6); L5(bl, cl, dl, el, al, 12, 8);
    L5(al, bl, cl, dl, el, 2, 13); L5(el, al, bl, cl, dl, 10, 12);
    L5(dl, el, al, bl, cl, 14, 5); L5(cl, dl, el, al, bl, 1, 12);
    L5(bl, cl, dl, el, al, 3, 13); L5(al, bl, cl, dl, el, 8, 14);
    L5(el, al, bl, cl, dl, 11, 11); L5(dl, el, al, bl, cl, 6, 8);
    L5(cl, dl, el, al, bl, 15, 5); L5(bl, cl, dl, el, al, 13, 6);
    R5(br, cr, dr, er, ar, 12, 8); R5(ar, br, cr, dr, er, 15, 5);
    R5(er, ar, br, cr, dr, 10, 12); R5(dr, er, ar, br, cr, 4, 9);
    R5(cr, dr, er, ar, br, 1, 12); R5(br, cr, dr, er, ar, 5, 5);
    R5(ar, br, cr, dr, er, 8, 14); R5(er, ar, br, cr, dr, 7, 6);
    R5(dr, er, ar, br, cr, 6, 8); R5(cr, dr, er, ar, br, 2, 13);
    R5(br, cr, dr, er, ar, 13, 6); R5(ar, br, cr, dr, er, 14, 5);
    R5(er, ar, br, cr, dr, 0, 15); R5(dr, er, ar, br, cr, 3, 13);
    R5(cr, dr, er, ar, br, 9, 11); R5(br, cr, dr, er, ar, 11, 11);
    if constexpr (kExchange) {
        std::swap(el, er);
    }
    // clang-format on
#undef L1
#undef L2
#undef L3
#undef L4
#undef L5
#undef R1
#undef R2
#undef R3
#undef R4
#undef R5
}

#undef STEP4
#undef STEP5

inline void LoadWords(const uint8_t* block, uint32_t (&x)[16]) {
    for (int i = 0; i < 16; ++i) {
        x[i] = load_le32(block + 4 * i);
    }
}

}  // namespace

void THash_RipeMD128::CompressBlocks(const uint8_t* blocks, size_t count) {
    uint32_t w1 = ChainState[0], w2 = ChainState[1], w3 = ChainState[2], w4 = ChainState[3];
    for (; count > 0; --count, blocks += kBlockSize) {
        uint32_t x[16];
        LoadWords(blocks, x);
        uint32_t al = w1, bl = w2, cl = w3, dl = w4;
        uint32_t ar = w1, br = w2, cr = w3, dr = w4;
        FourRoundLines<false>(x, al, bl, cl, dl, ar, br, cr, dr);
        // The cross sums mix both lines into every chaining word.
        const uint32_t t = w2 + cl + dr;
        w2 = w3 + dl + ar;
        w3 = w4 + al + br;
        w4 = w1 + bl + cr;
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
        uint32_t x[16];
        LoadWords(blocks, x);
        uint32_t al = w1, bl = w2, cl = w3, dl = w4, el = w5;
        uint32_t ar = w1, br = w2, cr = w3, dr = w4, er = w5;
        FiveRoundLines<false>(x, al, bl, cl, dl, el, ar, br, cr, dr, er);
        const uint32_t t = w2 + cl + dr;
        w2 = w3 + dl + er;
        w3 = w4 + el + ar;
        w4 = w5 + al + br;
        w5 = w1 + bl + cr;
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
        uint32_t x[16];
        LoadWords(blocks, x);
        uint32_t al = h[0], bl = h[1], cl = h[2], dl = h[3];
        uint32_t ar = h[4], br = h[5], cr = h[6], dr = h[7];
        FourRoundLines<true>(x, al, bl, cl, dl, ar, br, cr, dr);
        h[0] += al;
        h[1] += bl;
        h[2] += cl;
        h[3] += dl;
        h[4] += ar;
        h[5] += br;
        h[6] += cr;
        h[7] += dr;
    }
    std::memcpy(ChainState, h, sizeof h);
}

void THash_RipeMD320::CompressBlocks(const uint8_t* blocks, size_t count) {
    uint32_t h[10];
    std::memcpy(h, ChainState, sizeof h);
    for (; count > 0; --count, blocks += kBlockSize) {
        uint32_t x[16];
        LoadWords(blocks, x);
        uint32_t al = h[0], bl = h[1], cl = h[2], dl = h[3], el = h[4];
        uint32_t ar = h[5], br = h[6], cr = h[7], dr = h[8], er = h[9];
        FiveRoundLines<true>(x, al, bl, cl, dl, el, ar, br, cr, dr, er);
        h[0] += al;
        h[1] += bl;
        h[2] += cl;
        h[3] += dl;
        h[4] += el;
        h[5] += ar;
        h[6] += br;
        h[7] += cr;
        h[8] += dr;
        h[9] += er;
    }
    std::memcpy(ChainState, h, sizeof h);
}

}  // namespace quandrel
