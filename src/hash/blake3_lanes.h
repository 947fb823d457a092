// The BLAKE3 compression written once over a word type W: a plain uint32_t for one input at a
// time, or a GCC vector of 4, 8 or 16 words that holds the same word of 4, 8 or 16 inputs side by
// side. Vector code takes whatever instructions the function that inlines it is compiled for, so
// each vector path is only this template instantiated under its own target.
//
// Included by the BLAKE3 sources only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "hash/blake3_kernels.h"

// Vectors are passed between inlined helpers only, never across a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace quandrel::blake3 {

#define QUANDREL_B3_INLINE [[gnu::always_inline]] inline

// (Attributes of alias templates are dropped, so each width is spelled out.)
using Quad = uint32_t __attribute__((vector_size(16)));
using Octet = uint32_t __attribute__((vector_size(32)));
using Sixteen = uint32_t __attribute__((vector_size(64)));

template <class W>
constexpr int kLanes = sizeof(W) / 4;

// (Helpers that take an index pack are functions, not lambdas: a lambda is not always inlined,
// and a call would move the vectors through memory.)
template <class W, size_t... I>
QUANDREL_B3_INLINE W SplatOf(uint32_t x, std::index_sequence<I...>) {
    // A broadcast of word 0; a constructor of equal words becomes one insert per word here.
    const Quad first = {x, 0, 0, 0};
    return __builtin_shufflevector(first, first, ((void)I, 0)...);
}

template <class W>
QUANDREL_B3_INLINE W Splat(uint32_t x) {
    if constexpr (kLanes<W> == 1) {
        return x;
    } else {
        return SplatOf<W>(x, std::make_index_sequence<kLanes<W>>{});
    }
}

// Each 32-bit word rotated right by `bytes` whole bytes (little-endian words).
template <size_t bytes, class B, size_t... I>
QUANDREL_B3_INLINE B RotateBytes(B x, std::index_sequence<I...>) {
    return __builtin_shufflevector(x, x, ((I & ~size_t{3}) + ((I + bytes) & 3))...);
}

template <int n, class W>
QUANDREL_B3_INLINE W RotateRight(W x) {
    if constexpr (kLanes < W >> 1 && kLanes<W> < 16 && n % 8 == 0) {
        // A whole-byte rotation is one byte shuffle, cheaper than two shifts and an OR where the
        // processor has no vector rotate.
        using Bytes = uint8_t __attribute__((vector_size(32)));
        using Half = uint8_t __attribute__((vector_size(16)));
        using B = std::conditional_t<sizeof(W) == 32, Bytes, Half>;
        return reinterpret_cast<W>(
            RotateBytes<n / 8>(reinterpret_cast<B>(x), std::make_index_sequence<sizeof(W)>{}));
    } else {
        return (x >> n) | (x << (32 - n));
    }
}

// The quarter-round on state words a, b, c, d with message words x and y.
template <class W>
QUANDREL_B3_INLINE void Mix(W& a, W& b, W& c, W& d, W x, W y) {
    a = a + b + x;
    d = RotateRight<16>(d ^ a);
    c = c + d;
    b = RotateRight<12>(b ^ c);
    a = a + b + y;
    d = RotateRight<8>(d ^ a);
    c = c + d;
    b = RotateRight<7>(b ^ c);
}

template <size_t R, class W>
QUANDREL_B3_INLINE void Round(W* v, const W* m) {
    constexpr const auto& s = kSchedule[R];
    Mix(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
    Mix(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
    Mix(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
    Mix(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
    Mix(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
    Mix(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
    Mix(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
    Mix(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
}

// Compresses message m into chaining value h. With `full`, out receives all sixteen output words;
// otherwise h becomes the new chaining value (the first eight).
template <class W>
QUANDREL_B3_INLINE void CompressWords(W* h, const W* m, W counterLow, W counterHigh, W blockLength, W flags,
                                      W* out = nullptr) {
    W v[16] = {h[0],
               h[1],
               h[2],
               h[3],
               h[4],
               h[5],
               h[6],
               h[7],
               Splat<W>(kIv[0]),
               Splat<W>(kIv[1]),
               Splat<W>(kIv[2]),
               Splat<W>(kIv[3]),
               counterLow,
               counterHigh,
               blockLength,
               flags};
    Round<0>(v, m);
    Round<1>(v, m);
    Round<2>(v, m);
    Round<3>(v, m);
    Round<4>(v, m);
    Round<5>(v, m);
    Round<6>(v, m);
    if (out != nullptr) {
        for (int i = 0; i < 8; ++i) {
            out[i] = v[i] ^ v[i + 8];
            out[i + 8] = v[i + 8] ^ h[i];
        }
    } else {
        for (int i = 0; i < 8; ++i) {
            h[i] = v[i] ^ v[i + 8];
        }
    }
}

// ---- Several inputs side by side (x86 only, little-endian words loaded as they lie) ----

template <class W, int P0, int P1, int P2, int P3, size_t... I>
QUANDREL_B3_INLINE W ShuffleQuartersOf(W a, W b, std::index_sequence<I...>) {
    constexpr size_t kN = kLanes<W>;
    constexpr int kPick[4] = {P0, P1, P2, P3};
    return __builtin_shufflevector(a, b,
                                   ((I & ~size_t{3}) + (kPick[I & 3] & 3) + (kPick[I & 3] >> 2) * kN)...);
}

// A shuffle of the 128-bit quarters of two vectors: in each quarter q, the result takes words
// P0..P3 where 0..3 index a's quarter q and 4..7 b's.
template <class W, int P0, int P1, int P2, int P3>
QUANDREL_B3_INLINE W ShuffleQuarters(W a, W b) {
    return ShuffleQuartersOf<W, P0, P1, P2, P3>(a, b, std::make_index_sequence<kLanes<W>>{});
}

// Transposes the 4x4 word matrix held in each 128-bit quarter of r[0..3]; its own inverse.
template <class W>
QUANDREL_B3_INLINE void TransposeQuarters(W* r) {
    const W t0 = ShuffleQuarters<W, 0, 4, 1, 5>(r[0], r[1]);
    const W t1 = ShuffleQuarters<W, 2, 6, 3, 7>(r[0], r[1]);
    const W t2 = ShuffleQuarters<W, 0, 4, 1, 5>(r[2], r[3]);
    const W t3 = ShuffleQuarters<W, 2, 6, 3, 7>(r[2], r[3]);
    r[0] = ShuffleQuarters<W, 0, 1, 4, 5>(t0, t2);
    r[1] = ShuffleQuarters<W, 2, 3, 6, 7>(t0, t2);
    r[2] = ShuffleQuarters<W, 0, 1, 4, 5>(t1, t3);
    r[3] = ShuffleQuarters<W, 2, 3, 6, 7>(t1, t3);
}

// The 16 bytes at p of inputs q, q + 4, q + 8, ... (stride bytes apart), one per 128-bit quarter.
template <class W>
QUANDREL_B3_INLINE W LoadQuarters(const uint8_t* p, size_t stride, int q) {
    Quad parts[kLanes<W> / 4];
    for (int k = 0; k < kLanes<W> / 4; ++k) {
        std::memcpy(&parts[k], p + (4 * k + q) * stride, 16);
    }
    if constexpr (kLanes<W> == 4) {
        return parts[0];
    } else if constexpr (kLanes<W> == 8) {
        return __builtin_shufflevector(parts[0], parts[1], 0, 1, 2, 3, 4, 5, 6, 7);
    } else {
        const Octet low = __builtin_shufflevector(parts[0], parts[1], 0, 1, 2, 3, 4, 5, 6, 7);
        const Octet high = __builtin_shufflevector(parts[2], parts[3], 0, 1, 2, 3, 4, 5, 6, 7);
        return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    }
}

// In each 128-bit quarter: words 2h and 2h + 1 of a and b, interleaved.
template <int h>
QUANDREL_B3_INLINE Sixteen InterleaveWords(Sixteen a, Sixteen b) {
    constexpr int o = 2 * h;
    return __builtin_shufflevector(a, b, o, 16 + o, o + 1, 17 + o, 4 + o, 20 + o, 5 + o, 21 + o, 8 + o,
                                   24 + o, 9 + o, 25 + o, 12 + o, 28 + o, 13 + o, 29 + o);
}

// In each 128-bit quarter: word pair h of a, then word pair h of b.
template <int h>
QUANDREL_B3_INLINE Sixteen InterleavePairs(Sixteen a, Sixteen b) {
    constexpr int o = 2 * h;
    return __builtin_shufflevector(a, b, o, o + 1, 16 + o, 17 + o, 4 + o, 5 + o, 20 + o, 21 + o, 8 + o, 9 + o,
                                   24 + o, 25 + o, 12 + o, 13 + o, 28 + o, 29 + o);
}

// Quarters a0 and a1 of a, then quarters b0 and b1 of b.
template <int a0, int a1, int b0, int b1>
QUANDREL_B3_INLINE Sixteen PickQuarters(Sixteen a, Sixteen b) {
    return __builtin_shufflevector(a, b, 4 * a0, 4 * a0 + 1, 4 * a0 + 2, 4 * a0 + 3, 4 * a1, 4 * a1 + 1,
                                   4 * a1 + 2, 4 * a1 + 3, 16 + 4 * b0, 17 + 4 * b0, 18 + 4 * b0, 19 + 4 * b0,
                                   16 + 4 * b1, 17 + 4 * b1, 18 + 4 * b1, 19 + 4 * b1);
}

// Sixteen blocks, one 64-byte row each, into sixteen columns: sixteen whole loads and sixty-four
// shuffles (words, then word pairs, then the 128-bit quarters as a 4x4 matrix), where loading
// quarters one by one takes four times the loads and more shuffles.
QUANDREL_B3_INLINE void TransposeRows(const uint8_t* inputs, size_t stride, size_t offset, Sixteen* m) {
    Sixteen r[16];
    for (int j = 0; j < 16; ++j) {
        std::memcpy(&r[j], inputs + j * stride + offset, 64);
    }
    // u[4g + c]: in quarter q, word 4q + c of rows 4g..4g+3.
    Sixteen u[16];
    for (int g = 0; g < 4; ++g) {
        const Sixteen* row = r + 4 * g;
        const Sixteen low01 = InterleaveWords<0>(row[0], row[1]);
        const Sixteen high01 = InterleaveWords<1>(row[0], row[1]);
        const Sixteen low23 = InterleaveWords<0>(row[2], row[3]);
        const Sixteen high23 = InterleaveWords<1>(row[2], row[3]);
        u[4 * g + 0] = InterleavePairs<0>(low01, low23);
        u[4 * g + 1] = InterleavePairs<1>(low01, low23);
        u[4 * g + 2] = InterleavePairs<0>(high01, high23);
        u[4 * g + 3] = InterleavePairs<1>(high01, high23);
    }
    // m[4q + c]: quarter q of u[c], u[4 + c], u[8 + c] and u[12 + c].
    for (int c = 0; c < 4; ++c) {
        const Sixteen low01 = PickQuarters<0, 1, 0, 1>(u[c], u[4 + c]);
        const Sixteen high01 = PickQuarters<2, 3, 2, 3>(u[c], u[4 + c]);
        const Sixteen low23 = PickQuarters<0, 1, 0, 1>(u[8 + c], u[12 + c]);
        const Sixteen high23 = PickQuarters<2, 3, 2, 3>(u[8 + c], u[12 + c]);
        m[c] = PickQuarters<0, 2, 0, 2>(low01, low23);
        m[4 + c] = PickQuarters<1, 3, 1, 3>(low01, low23);
        m[8 + c] = PickQuarters<0, 2, 0, 2>(high01, high23);
        m[12 + c] = PickQuarters<1, 3, 1, 3>(high01, high23);
    }
}

// m[j] = word j of the 64-byte block at `offset` of each input.
template <class W>
QUANDREL_B3_INLINE void LoadMessages(const uint8_t* inputs, size_t stride, size_t offset, W* m) {
    if constexpr (kLanes<W> == 16) {
        TransposeRows(inputs, stride, offset, m);
        return;
    }
    for (int g = 0; g < 4; ++g) {
        for (int q = 0; q < 4; ++q) {
            m[4 * g + q] = LoadQuarters<W>(inputs + offset + 16 * g, stride, q);
        }
        TransposeQuarters(m + 4 * g);
    }
}

// Writes each input's chaining value, word i from h[i], 32 bytes apart at out.
template <class W>
QUANDREL_B3_INLINE void StoreChainingValues(W* h, uint8_t* out) {
    for (int g = 0; g < 2; ++g) {
        TransposeQuarters(h + 4 * g);
        for (int q = 0; q < 4; ++q) {
            for (int k = 0; k < kLanes<W> / 4; ++k) {
                // Quarter k as it lies in the vector: one extract, not four word moves.
                std::memcpy(out + (4 * k + q) * kCvLength + 16 * g,
                            reinterpret_cast<const uint8_t*>(&h[4 * g + q]) + 16 * k, 16);
            }
        }
    }
}

// Hashes kLanes<W> whole chunks, kChunkLength bytes apart at input, with chunk counters counter,
// counter + 1, ...; their chaining values go to out.
template <class W>
QUANDREL_B3_INLINE void HashChunkLanes(const uint8_t* input, uint64_t counter, uint8_t* out) {
    W lane{};
    for (int i = 0; i < kLanes<W>; ++i) {
        lane[i] = static_cast<uint32_t>(i);
    }
    const W base = Splat<W>(static_cast<uint32_t>(counter));
    const W counterLow = base + lane;
    // A lane whose low word wrapped carries one into its high word (the comparison gives -1).
    const W counterHigh = Splat<W>(static_cast<uint32_t>(counter >> 32)) - (W)(counterLow < base);
    W h[8];
    for (int i = 0; i < 8; ++i) {
        h[i] = Splat<W>(kIv[i]);
    }
    for (size_t block = 0; block < kChunkLength / kBlockLength; ++block) {
        W m[16];
        LoadMessages(input, kChunkLength, block * kBlockLength, m);
        // The same block of the chunks that follow these: a run of chunks is read from memory
        // one kernel's width ahead, many lines at a time.
        // (As a number: the address may lie past the input's end, where a prefetch is harmless.)
        const uintptr_t ahead =
            reinterpret_cast<uintptr_t>(input) + kLanes<W> * kChunkLength + block * kBlockLength;
        for (int i = 0; i < kLanes<W>; ++i) {
            __builtin_prefetch(reinterpret_cast<const void*>(ahead + i * kChunkLength));
        }
        const uint32_t flags =
            (block == 0 ? kChunkStart : 0) | (block == kChunkLength / kBlockLength - 1 ? kChunkEnd : 0);
        CompressWords(h, m, counterLow, counterHigh, Splat<W>(kBlockLength), Splat<W>(flags));
    }
    StoreChainingValues(h, out);
}

// Hashes kLanes<W> parent nodes: each 64 bytes of input is a left and a right chaining value.
template <class W>
QUANDREL_B3_INLINE void HashParentLanes(const uint8_t* input, uint8_t* out) {
    W h[8];
    for (int i = 0; i < 8; ++i) {
        h[i] = Splat<W>(kIv[i]);
    }
    W m[16];
    LoadMessages(input, kBlockLength, 0, m);
    CompressWords(h, m, W{}, W{}, Splat<W>(kBlockLength), Splat<W>(kParent));
    StoreChainingValues(h, out);
}

#undef QUANDREL_B3_INLINE

}  // namespace quandrel::blake3
