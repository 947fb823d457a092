// The same compression with AVX-512 (F and VL) on the low lanes of eight vector registers: any
// Boolean function of three inputs, a rotation and an addition are one instruction each. A step's
// register is due three instructions after the previous one's: the Boolean function is built as a
// short list of three-input gates in which the register written by the previous step enters only
// the last gate, so that the other gates run ahead on older registers.
#include "hash/haval_paths.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <utility>

#include "hash/haval_tables.h"

// Every function of this file, from here on, may use AVX-512 F and VL; only the path table calls
// into it, and only when the processor has them.
#pragma GCC target("avx512f,avx512vl")
#ifdef __clang__
// Clang takes the target per function only.
#pragma clang attribute push(__attribute__((target("avx512f,avx512vl"))), apply_to = function)
#endif

namespace quandrel {

namespace {

// One three-input gate: its inputs are F's arguments x0..x6 (0..6) or earlier gates (7, 8, ...),
// and Table is its truth table, bit (a << 2 | b << 1 | c) for the inputs a, b, c.
struct Gate {
    int A, B, C;
    uint8_t Table;
};

template <class Fn>
constexpr Gate MakeGate(int a, int b, int c, Fn f) {
    unsigned table = 0;
    for (unsigned i = 0; i < 8; ++i) {
        table |= (f(i >> 2 & 1, i >> 1 & 1, i & 1) & 1u) << i;
    }
    return {a, b, c, static_cast<uint8_t>(table)};
}

enum : int { x0, x1, x2, x3, x4, x5, x6, g0, g1, g2, g3, g4, g5, g6 };

constexpr auto kXor3 = [](unsigned a, unsigned b, unsigned c) { return a ^ b ^ c; };
constexpr auto kXorAnd = [](unsigned a, unsigned b, unsigned c) { return a ^ (b & c); };  // a + bc
constexpr auto kAndXor = [](unsigned a, unsigned b, unsigned c) { return (a & b) ^ c; };  // ab + c
constexpr auto kXorAndNot = [](unsigned a, unsigned b, unsigned c) { return a ^ (b & ~c); };
constexpr auto kSelect = [](unsigned a, unsigned b, unsigned c) { return a ? b : c; };
constexpr auto kXor2 = [](unsigned a, unsigned b, unsigned) { return a ^ b; };
constexpr auto kAnd2 = [](unsigned a, unsigned b, unsigned) { return a & b; };

// The gates of F in pass Pass of Passes, the last one giving F. Each list is checked against F
// below. The first input of a gate is the one the instruction overwrites: an earlier gate where
// possible, so that no register needs copying first.
template <int Passes, int Pass>
struct HavalGates;

// F1 = x0 + x0x1 + x1x4 + x2x5 + x3x6.
template <>
struct HavalGates<3, 1> {  // newest x5
    static constexpr Gate List[] = {
        MakeGate(x1, x0, x4, [](unsigned a, unsigned b, unsigned c) { return (a & (b ^ c)) ^ b; }),
        MakeGate(g0, x3, x6, kXorAnd), MakeGate(g1, x5, x2, kXorAnd)};
};
template <>
struct HavalGates<4, 1> {  // newest x0
    static constexpr Gate List[] = {MakeGate(x2, x5, x5, kAnd2), MakeGate(g0, x3, x6, kXorAnd),
                                    MakeGate(g1, x1, x4, kXorAnd), MakeGate(g2, x0, x1, kXorAndNot)};
};
template <>
struct HavalGates<5, 1> {  // newest x3
    static constexpr Gate List[] = {
        MakeGate(x1, x0, x4, [](unsigned a, unsigned b, unsigned c) { return (a & (b ^ c)) ^ b; }),
        MakeGate(g0, x2, x5, kXorAnd), MakeGate(g1, x3, x6, kXorAnd)};
};

// F2 = x0 + x0x2 + x1x2 + x1x2x3 + x1x4 + x3x5 + x4x5 + x2x4x5 + x2x6, newest x3 in every pass
// count: F = x3 (x1x2 + x5) + x0 + x2 (x0 + x1 + x6) + x4 (x1 + x5 + x2x5).
struct HavalGatesF2 {
    static constexpr Gate List[] = {MakeGate(x0, x1, x6, kXor3),      MakeGate(g0, x2, x0, kAndXor),
                                    MakeGate(x1, x5, x2, kXorAndNot), MakeGate(g1, x4, g2, kXorAnd),
                                    MakeGate(x1, x2, x5, kAndXor),    MakeGate(g3, x3, g4, kXorAnd)};
};
template <>
struct HavalGates<3, 2> : HavalGatesF2 {};
template <>
struct HavalGates<4, 2> : HavalGatesF2 {};
template <>
struct HavalGates<5, 2> : HavalGatesF2 {};

// F3 = x0 + x0x3 + x1x2x3 + x1x4 + x2x5 + x3x6.
template <>
struct HavalGates<3, 3> {  // newest x0: F = x0 ~x3 + x3 (x1x2 + x6) + x1x4 + x2x5
    static constexpr Gate List[] = {MakeGate(x1, x2, x6, kAndXor), MakeGate(x1, x4, x4, kAnd2),
                                    MakeGate(g1, x3, g0, kXorAnd), MakeGate(g2, x2, x5, kXorAnd),
                                    MakeGate(g3, x0, x3, kXorAndNot)};
};
template <>
struct HavalGates<4, 3> {  // newest x2: F = x2 (x1x3 + x5) + (x3 ? x6 : x0) + x1x4
    static constexpr Gate List[] = {MakeGate(x1, x3, x5, kAndXor), MakeGate(x3, x6, x0, kSelect),
                                    MakeGate(g1, x1, x4, kXorAnd), MakeGate(g2, x2, g0, kXorAnd)};
};
template <>
struct HavalGates<5, 3> {  // newest x4: F = x4x1 + (x3 ? x1x2 + x6 : x0) + x2x5
    static constexpr Gate List[] = {
        MakeGate(x1, x2, x6, kAndXor),
        MakeGate(g0, x3, x0, [](unsigned a, unsigned b, unsigned c) { return b ? a : c; }),
        MakeGate(g1, x2, x5, kXorAnd), MakeGate(g2, x4, x1, kXorAnd)};
};

// F4 = x0 + x1x2x3 + x0x4 + x1x4 + x3x4 + x3x5 + x4x5 + x2x4x5 + x2x6 + x3x6 + x4x6 + x3x4x6.
template <>
struct HavalGates<4,
                  4> {  // newest x4: F = x4 (x0 + x1 + x5 ~x2 + (x3 | x6)) + x0 + x2x6 + x3 (x5 + x6 + x1x2)
    static constexpr Gate List[] = {
        MakeGate(x0, x5, x2, kXorAndNot),
        MakeGate(g0, x3, x6, [](unsigned a, unsigned b, unsigned c) { return a ^ (b | c); }),
        MakeGate(g1, x1, x1, kXor2),
        MakeGate(x0, x2, x6, kXorAnd),
        MakeGate(x5, x6, x6, kXor2),
        MakeGate(g4, x1, x2, kXorAnd),
        MakeGate(g3, x3, g5, kXorAnd),
        MakeGate(g6, x4, g2, kXorAnd)};
};
template <>
struct HavalGates<5, 4> {  // newest x2: F = x2 (x1x3 + x4x5 + x6) + (x4 ? x1 : x0) + maj(x3, x4, x5) + x6 (x3
                           // | x4)
    static constexpr Gate List[] = {
        MakeGate(x1, x3, x6, kAndXor),
        MakeGate(g0, x4, x5, kXorAnd),
        MakeGate(x4, x1, x0, kSelect),
        MakeGate(x3, x4, x5, [](unsigned a, unsigned b, unsigned c) { return (a & b) | (a & c) | (b & c); }),
        MakeGate(x3, x4, x6, [](unsigned a, unsigned b, unsigned c) { return (a | b) & c; }),
        MakeGate(g2, g3, g4, kXor3),
        MakeGate(g5, x2, g1, kXorAnd)};
};

// F5 = x0 + x0x1x2x3 + x1x4 + x0x5 + x2x5 + x3x6, newest x4: F = x4x1 + x0 ~(x1x2x3 + x5) + x2x5 + x3x6.
template <>
struct HavalGates<5, 5> {
    static constexpr Gate List[] = {
        MakeGate(x1, x2, x3, [](unsigned a, unsigned b, unsigned c) { return a & b & c; }),
        MakeGate(g0, x5, x5, kXor2),
        MakeGate(x3, x6, x6, kAnd2),
        MakeGate(g2, x2, x5, kXorAnd),
        MakeGate(g3, x0, g1, kXorAndNot),
        MakeGate(g4, x4, x1, kXorAnd)};
};

// The argument of F that receives x0, the register the previous step wrote.
template <int Passes, int Pass>
constexpr int kNewestArgument = [] {
    int i = 0;
    while (kHavalPhi[Passes - 3][Pass - 1][i] != 0) {
        ++i;
    }
    return 6 - i;
}();

// The gate list computes F bit for bit, and takes the newest register in its last gate only.
template <int Passes, int Pass>
constexpr bool GatesAreSound() {
    constexpr auto& list = HavalGates<Passes, Pass>::List;
    constexpr int count = sizeof list / sizeof list[0];
    const int newest = kNewestArgument<Passes, Pass>;
    for (int g = 0; g < count; ++g) {
        const Gate& gate = list[g];
        for (int input : {gate.A, gate.B, gate.C}) {
            if (input >= 7 + g || (input == newest && g != count - 1)) {
                return false;
            }
        }
    }
    for (unsigned row = 0; row < 128; ++row) {
        unsigned signal[7 + count];
        for (int k = 0; k < 7; ++k) {
            signal[k] = row >> k & 1;
        }
        for (int g = 0; g < count; ++g) {
            const Gate& gate = list[g];
            signal[7 + g] = gate.Table >> (signal[gate.A] << 2 | signal[gate.B] << 1 | signal[gate.C]) & 1;
        }
        const uint32_t f = HavalF<Pass, uint32_t>(signal[6], signal[5], signal[4], signal[3], signal[2],
                                                  signal[1], signal[0]) &
                           1;
        if (signal[7 + count - 1] != f) {
            return false;
        }
    }
    return true;
}

static_assert(GatesAreSound<3, 1>() && GatesAreSound<3, 2>() && GatesAreSound<3, 3>());
static_assert(GatesAreSound<4, 1>() && GatesAreSound<4, 2>() && GatesAreSound<4, 3>() &&
              GatesAreSound<4, 4>());
static_assert(GatesAreSound<5, 1>() && GatesAreSound<5, 2>() && GatesAreSound<5, 3>() &&
              GatesAreSound<5, 4>() && GatesAreSound<5, 5>());

// One gate; two-input gates of F's arguments alone use the plain instructions, which leave both
// inputs intact (the three-input one overwrites its first, a register still needed).
template <int Passes, int Pass, int G>
[[gnu::always_inline]] inline __m128i EvaluateGate(const __m128i* signal) {
    constexpr Gate gate = HavalGates<Passes, Pass>::List[G];
    constexpr Gate kAnd = MakeGate(0, 1, 1, kAnd2), kXor = MakeGate(0, 1, 1, kXor2);
    if constexpr (gate.B == gate.C && gate.Table == kAnd.Table) {
        return _mm_and_si128(signal[gate.A], signal[gate.B]);
    } else if constexpr (gate.B == gate.C && gate.Table == kXor.Table) {
        return _mm_xor_si128(signal[gate.A], signal[gate.B]);
    } else {
        // Written out, so that it is an immediate without optimisation as well.
        constexpr int kTable = gate.Table;
        return _mm_ternarylogic_epi32(signal[gate.A], signal[gate.B], signal[gate.C], kTable);
    }
}

template <int Passes, int Pass, int... G>
[[gnu::always_inline]] inline __m128i EvaluateGates(const __m128i (&x)[7], std::integer_sequence<int, G...>) {
    __m128i signal[7 + sizeof...(G)];
    for (int k = 0; k < 7; ++k) {
        signal[k] = x[k];
    }
    ((signal[7 + G] = EvaluateGate<Passes, Pass, G>(signal)), ...);
    return signal[6 + sizeof...(G)];
}

template <int Passes, int Pass, int Step>
[[gnu::always_inline]] inline void HavalStepAvx512(__m128i (&t)[8], const uint32_t* words) {
    constexpr auto x = [](int k) { return (k - Step) & 7; };
    constexpr const uint8_t(&phi)[7] = kHavalPhi[Passes - 3][Pass - 1];
    // F's argument x_k is register x(phi[6 - k]).
    const __m128i arguments[7] = {t[x(phi[6])], t[x(phi[5])], t[x(phi[4])], t[x(phi[3])],
                                  t[x(phi[2])], t[x(phi[1])], t[x(phi[0])]};
    constexpr int gates = sizeof HavalGates<Passes, Pass>::List / sizeof(Gate);
    const __m128i f = EvaluateGates<Passes, Pass>(arguments, std::make_integer_sequence<int, gates>{});
    // Passes 2.. read the message word with its constant already added (see ConstantsInWordOrder).
    const uint32_t word = Pass == 1 ? words[Step] : words[32 * (Pass - 1) + kHavalWordOrder[Pass - 2][Step]];
    __m128i rest = _mm_add_epi32(_mm_ror_epi32(t[x(7)], 11), _mm_set1_epi32(static_cast<int>(word)));
    // Kept whole, so that the new register is one addition after the rotation of f.
    __asm__("" : "+v"(rest));
    t[x(7)] = _mm_add_epi32(_mm_ror_epi32(f, 7), rest);
}

template <int Passes, int Pass, int... Step>
[[gnu::always_inline]] inline void HavalPassAvx512(__m128i (&t)[8], const uint32_t* words,
                                                   std::integer_sequence<int, Step...>) {
    (HavalStepAvx512<Passes, Pass, Step>(t, words), ...);
}

template <int Passes, int... Pass>
[[gnu::always_inline]] inline void HavalPassesAvx512(__m128i (&t)[8], const uint32_t* words,
                                                     std::integer_sequence<int, Pass...>) {
    (HavalPassAvx512<Passes, Pass + 1>(t, words, std::make_integer_sequence<int, 32>{}), ...);
}

// The constants of passes 2..5 in the order of the message words they are added to.
struct ConstantsByWord {
    alignas(32) uint32_t Words[4][32];
};

// Built on first use (the constants are defined in another file).
const ConstantsByWord& ConstantsInWordOrder() {
    static const ConstantsByWord constants = [] {
        ConstantsByWord c{};
        for (int pass = 0; pass < 4; ++pass) {
            for (int step = 0; step < 32; ++step) {
                c.Words[pass][kHavalWordOrder[pass][step]] = kHavalConstants[pass][step];
            }
        }
        return c;
    }();
    return constants;
}

}  // namespace

template <int Passes>
void HavalCompressAvx512(uint32_t* chainState, const uint8_t* blocks, size_t count) {
    const ConstantsByWord& constants = ConstantsInWordOrder();
    for (; count > 0; --count, blocks += THash_Haval256::kBlockSize) {
        // The block's words, then for each further pass the words plus that pass's constants.
        alignas(32) uint32_t words[Passes][32];
        for (int i = 0; i < 32; i += 8) {
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blocks + 4 * i));
            _mm256_store_si256(reinterpret_cast<__m256i*>(&words[0][i]), w);
            for (int pass = 1; pass < Passes; ++pass) {
                const __m256i k =
                    _mm256_load_si256(reinterpret_cast<const __m256i*>(&constants.Words[pass - 1][i]));
                _mm256_store_si256(reinterpret_cast<__m256i*>(&words[pass][i]), _mm256_add_epi32(w, k));
            }
        }
        __m128i t[8];
        for (int i = 0; i < 8; ++i) {
            t[i] = _mm_cvtsi32_si128(static_cast<int>(chainState[i]));
        }
        // The steps read their words from memory, one broadcast load each, rather than picking
        // them out of the registers that computed them.
        const uint32_t* stepWords = &words[0][0];
        __asm__("" : "+r"(stepWords) : : "memory");
        HavalPassesAvx512<Passes>(t, stepWords, std::make_integer_sequence<int, Passes>{});
        for (int i = 0; i < 8; ++i) {
            chainState[i] += static_cast<uint32_t>(_mm_cvtsi128_si32(t[i]));
        }
    }
}

template void HavalCompressAvx512<3>(uint32_t*, const uint8_t*, size_t);
template void HavalCompressAvx512<4>(uint32_t*, const uint8_t*, size_t);
template void HavalCompressAvx512<5>(uint32_t*, const uint8_t*, size_t);

}  // namespace quandrel

#ifdef __clang__
#pragma clang attribute pop
#endif
#endif  // __x86_64__
