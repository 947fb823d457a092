// Software models of the x86 instructions behind the engine's SHA-instruction and VPCLMULQDQ paths,
// each written from the operation the instruction set reference gives for it. The paths'
// generic code runs on them here, so that machines without the instructions still check the
// algorithm against the portable path; machines with them run the real path as well.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace instruction_models {

// A 128-bit register as four 32-bit words, word i holding bits 32i + 31 .. 32i.
struct Xmm {
    uint32_t W[4];
};

inline void Bytes(const Xmm& v, uint8_t (&b)[16]) { std::memcpy(b, v.W, 16); }
inline Xmm FromBytes(const uint8_t (&b)[16]) {
    Xmm v;
    std::memcpy(v.W, b, 16);
    return v;
}

// The operations of sha_ni_rounds.h.
struct Sha {
    using V = Xmm;

    static V Load(const void* p) {
        V v;
        std::memcpy(v.W, p, 16);
        return v;
    }
    static void Store(void* p, V v) { std::memcpy(p, v.W, 16); }
    static V Set(uint32_t w3, uint32_t w2, uint32_t w1, uint32_t w0) { return {{w0, w1, w2, w3}}; }
    static uint32_t Top(V v) { return v.W[3]; }  // PEXTRD with 3
    static V Add(V a, V b) {                     // PADDD
        return {{a.W[0] + b.W[0], a.W[1] + b.W[1], a.W[2] + b.W[2], a.W[3] + b.W[3]}};
    }
    static V Xor(V a, V b) { return {{a.W[0] ^ b.W[0], a.W[1] ^ b.W[1], a.W[2] ^ b.W[2], a.W[3] ^ b.W[3]}}; }

    // PSLLDQ: byte i of the result is byte i - n, zeros below.
    template <int n>
    static V ShiftUp(V v) {
        uint8_t in[16], out[16] = {};
        Bytes(v, in);
        for (int i = n; i < 16; ++i) {
            out[i] = in[i - n];
        }
        return FromBytes(out);
    }

    // PSRLDQ: byte i of the result is byte i + n, zeros above.
    template <int n>
    static V ShiftDown(V v) {
        uint8_t in[16], out[16] = {};
        Bytes(v, in);
        for (int i = 0; i + n < 16; ++i) {
            out[i] = in[i + n];
        }
        return FromBytes(out);
    }

    // PSHUFB: byte i is zero where mask byte i has bit 7 set, else byte (mask byte i & 15).
    static V ShuffleBytes(V v, V mask) {
        uint8_t in[16], m[16], out[16];
        Bytes(v, in);
        Bytes(mask, m);
        for (int i = 0; i < 16; ++i) {
            out[i] = (m[i] & 0x80) ? 0 : in[m[i] & 0x0F];
        }
        return FromBytes(out);
    }

    // PSHUFD: word i is word (imm >> 2i) & 3.
    template <int imm>
    static V ShuffleWords(V v) {
        V r;
        for (int i = 0; i < 4; ++i) {
            r.W[i] = v.W[(imm >> (2 * i)) & 3];
        }
        return r;
    }

    // SHA1RNDS4: four rounds of SHA-1 on A, B, C, D = SRC1 words 3..0 with W0 + E, W1, W2, W3 =
    // SRC2 words 3..0; the function and constant chosen by imm8[1:0]. Round 0 takes no E (it is in
    // W0 + E); rounds 1..3 take E from the register chain.
    template <int f>
    static V Sha1Rnds4(V src1, V src2) {
        constexpr uint32_t kK[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
        const auto fn = [](uint32_t b, uint32_t c, uint32_t d) -> uint32_t {
            if constexpr (f == 0) {
                return (b & c) ^ (~b & d);
            } else if constexpr (f == 2) {
                return (b & c) ^ (b & d) ^ (c & d);
            } else {
                return b ^ c ^ d;
            }
        };
        uint32_t a = src1.W[3], b = src1.W[2], c = src1.W[1], d = src1.W[0], e = 0;
        const uint32_t w[4] = {src2.W[3], src2.W[2], src2.W[1], src2.W[0]};
        for (int i = 0; i < 4; ++i) {
            const uint32_t next = fn(b, c, d) + std::rotl(a, 5) + w[i] + e + kK[f];
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = next;
        }
        return {{d, c, b, a}};
    }

    // SHA1NEXTE: word 3 is SRC2 word 3 plus SRC1 word 3 rotated left by 30; the rest from SRC2.
    static V Sha1Nexte(V src1, V src2) {
        V r = src2;
        r.W[3] = src2.W[3] + std::rotl(src1.W[3], 30);
        return r;
    }

    // SHA1MSG1: W0..W3 = SRC1 words 3..0, W4, W5 = SRC2 words 3, 2; the result, words 3..0, is
    // W2 ^ W0, W3 ^ W1, W4 ^ W2, W5 ^ W3.
    static V Sha1Msg1(V src1, V src2) {
        const uint32_t w0 = src1.W[3], w1 = src1.W[2], w2 = src1.W[1], w3 = src1.W[0];
        const uint32_t w4 = src2.W[3], w5 = src2.W[2];
        return {{w5 ^ w3, w4 ^ w2, w3 ^ w1, w2 ^ w0}};
    }

    // SHA1MSG2: W13..W15 = SRC2 words 2..0; W16 = (SRC1 word 3 ^ W13) rotl 1, W17, W18 likewise
    // with words 2, 1 and W14, W15; W19 = (SRC1 word 0 ^ W16) rotl 1; the result, words 3..0, is
    // W16..W19.
    static V Sha1Msg2(V src1, V src2) {
        const uint32_t w13 = src2.W[2], w14 = src2.W[1], w15 = src2.W[0];
        const uint32_t w16 = std::rotl(src1.W[3] ^ w13, 1);
        const uint32_t w17 = std::rotl(src1.W[2] ^ w14, 1);
        const uint32_t w18 = std::rotl(src1.W[1] ^ w15, 1);
        const uint32_t w19 = std::rotl(src1.W[0] ^ w16, 1);
        return {{w19, w18, w17, w16}};
    }
};

// The carry-less product of two 64-bit values (PCLMULQDQ's operation): bit k of the 128-bit result
// is the XOR over i + j = k of bit i of a and bit j of b, i.e. the XOR of a << i over the set bits
// i of b.
inline void CarrylessMultiply(uint64_t a, uint64_t b, uint64_t& lo, uint64_t& hi) {
    lo = 0;
    hi = 0;
    for (int i = 0; i < 64; ++i) {
        if ((b >> i) & 1) {
            lo ^= a << i;
            hi ^= i == 0 ? 0 : a >> (64 - i);
        }
    }
}

// The operations of crc_fold_wide.h on kLanes 16-byte lanes.
template <size_t kLanesOf>
struct Vpclmul {
    static constexpr size_t kLanes = kLanesOf;
    struct V {
        uint64_t Q[2 * kLanes];  // lane j is Q[2j] (low half) and Q[2j + 1]
    };

    static V Load(const void* p) {
        V v;
        std::memcpy(v.Q, p, sizeof v.Q);
        return v;
    }
    static void Store(void* p, V v) { std::memcpy(p, v.Q, sizeof v.Q); }
    static V Xor(V a, V b) {
        for (size_t i = 0; i < 2 * kLanes; ++i) {
            a.Q[i] ^= b.Q[i];
        }
        return a;
    }

    // VPCLMULQDQ: in every lane, the half imm8[0] of SRC1 times the half imm8[4] of SRC2.
    template <int imm>
    static V Clmul(V a, V b) {
        V r;
        for (size_t j = 0; j < kLanes; ++j) {
            CarrylessMultiply(a.Q[2 * j + (imm & 1)], b.Q[2 * j + ((imm >> 4) & 1)], r.Q[2 * j],
                              r.Q[2 * j + 1]);
        }
        return r;
    }

    // VPSHUFB: in every lane, byte i is zero where mask byte i has bit 7 set, else the lane's byte
    // (mask byte i & 15).
    static V ShuffleBytes(V v, V mask) {
        uint8_t in[16 * kLanes], m[16 * kLanes], out[16 * kLanes];
        std::memcpy(in, v.Q, sizeof in);
        std::memcpy(m, mask.Q, sizeof m);
        for (size_t i = 0; i < 16 * kLanes; ++i) {
            out[i] = (m[i] & 0x80) ? 0 : in[i / 16 * 16 + (m[i] & 0x0F)];
        }
        return Load(out);
    }
};

}  // namespace instruction_models
