// SHA and SHA-1 on the processor's SHA instructions, written against a thin set of operations
// named after the instructions they stand for. The program instantiates it with the instructions
// themselves (sha_ni.cpp); the tests also instantiate it with software models of them, so that
// the algorithm is checked on machines without the instructions.
//
// The operation set I provides a 128-bit type I::V of four 32-bit words, word 3 the highest, and:
//   Load(p), Store(p, v)           16 bytes as they stand in memory
//   Set(w3, w2, w1, w0), Top(v)    build a vector from words; read word 3
//   Add(a, b), Xor(a, b)           per word
//   ShiftUp<n>(v), ShiftDown<n>(v) the whole register by n bytes towards word 3 / word 0, zeros in
//   ShuffleBytes(v, mask)          byte i of the result is byte mask[i] of v
//   ShuffleWords<imm>(v)           word i of the result is word (imm >> 2i) & 3 of v
//   Sha1Rnds4<f>(abcd, we), Sha1Nexte(abcd, w), Sha1Msg1(a, b), Sha1Msg2(a, b)
// (Sha1Rnds4's `f` selects Boolean function and constant of rounds 20f..20f+19.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace quandrel::sha_ni {

// The next four schedule words W[t..t+3] from the four groups before them, each group four
// consecutive words with the earliest in word 3. SHA-1 rotates each new word left by one bit,
// which SHA1MSG2 does; SHA does not, so it takes SHA1MSG1's part (W[t-16] ^ W[t-14], no
// rotation) and adds the rest with plain XORs and shifts. W[t+3] needs W[t], which is computed
// in the same group: it is patched in afterwards.
template <class I, bool kRotate>
[[gnu::always_inline]] inline typename I::V NextGroup(typename I::V w16, typename I::V w12, typename I::V w8,
                                                      typename I::V w4) {
    const typename I::V partial = I::Xor(I::Sha1Msg1(w16, w12), w8);  // W[t-16] ^ W[t-14] ^ W[t-8]
    if constexpr (kRotate) {
        return I::Sha1Msg2(partial, w4);
    } else {
        // W[t-3..t-1] under W[t..t+2]; a zero under W[t+3], which takes W[t] instead.
        const typename I::V t = I::Xor(partial, I::template ShiftUp<4>(w4));
        return I::Xor(t, I::template ShiftDown<12>(t));
    }
}

// Rounds 4g..4g+3 for g = 1..19. `previous` is A..D before the four rounds before these: its A,
// rotated by 30 bits, is the E of these rounds, which SHA1NEXTE adds to their first word.
template <class I, bool kRotate, int g>
[[gnu::always_inline]] inline void Group(typename I::V& abcd, typename I::V& previous,
                                         typename I::V (&w)[4]) {
    if constexpr (g >= 4) {
        w[g % 4] = NextGroup<I, kRotate>(w[g % 4], w[(g + 1) % 4], w[(g + 2) % 4], w[(g + 3) % 4]);
    }
    const typename I::V e = I::Sha1Nexte(previous, w[g % 4]);
    previous = abcd;
    abcd = I::template Sha1Rnds4<g / 5>(abcd, e);
}

template <class I, bool kRotate, int... g>
[[gnu::always_inline]] inline void Groups(typename I::V& abcd, typename I::V& previous, typename I::V (&w)[4],
                                          std::integer_sequence<int, g...>) {
    (Group<I, kRotate, g + 1>(abcd, previous, w), ...);
}

// Mixes count consecutive 64-byte blocks into state[0..4]. kRotate: SHA-1's schedule.
template <class I, bool kRotate>
[[gnu::always_inline]] inline void Compress(uint32_t* state, const uint8_t* blocks, size_t count) {
    using V = typename I::V;
    // Reverses the 16 bytes: four big-endian words, the first on top.
    const V bigEndian = I::Set(0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F);
    V abcd = I::template ShuffleWords<0x1B>(I::Load(state));  // A on top
    V e = I::Set(state[4], 0, 0, 0);
    for (; count > 0; --count, blocks += 64) {
        const V abcdBefore = abcd;
        const V eBefore = e;
        V w[4];
        for (int i = 0; i < 4; ++i) {
            w[i] = I::ShuffleBytes(I::Load(blocks + 16 * i), bigEndian);
        }
        V previous = abcd;
        abcd = I::template Sha1Rnds4<0>(abcd, I::Add(e, w[0]));
        Groups<I, kRotate>(abcd, previous, w, std::make_integer_sequence<int, 19>{});
        // E after the 80 rounds is A before the last four, rotated by 30 bits.
        e = I::Sha1Nexte(previous, eBefore);
        abcd = I::Add(abcd, abcdBefore);
    }
    I::Store(state, I::template ShuffleWords<0x1B>(abcd));
    state[4] = I::Top(e);
}

}  // namespace quandrel::sha_ni
