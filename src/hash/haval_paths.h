// HAVAL's compression paths and what they share. Each path has one routine per pass count; the
// portable one is the definition the others must match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "hash/cpu_paths.h"
#include "hash/haval.h"

namespace quandrel {

// [0] three passes, [1] four, [2] five.
using HavalRoutines = std::array<THash_Haval256::TCompressRoutine, 3>;

// Every path, fastest first where it is the fastest; the last is portable.
std::span<const CpuPath<HavalRoutines>> HavalPaths();

// The path the HAVAL types take: of the paths the processor offers, the one measured fastest on
// this processor (some run the AVX-512 path slower than the portable one), timed once at first
// use over the three pass counts; where the feature set is narrowed and allows not that path
// (tests), the first path it allows.
const HavalRoutines& HavalRoutinesInUse();

// What the measurement found: the path chosen and, where there was another, the fastest of the
// others and how many times slower it ran.
struct MeasuredPathChoice {
    const char* Chosen = nullptr;
    const char* Beaten = nullptr;
    double TimesFaster = 1;
};
const MeasuredPathChoice& HavalPathChoice();

// The Boolean function of pass Pass on its arguments x6..x0: factored forms of the algebraic
// normal forms F1..F5 of HAVAL, equal bit for bit with fewer operations. T is a 32-bit word or a
// vector of them.
template <int Pass, class T>
[[gnu::always_inline]] constexpr T HavalF(T x6, T x5, T x4, T x3, T x2, T x1, T x0) {
    if constexpr (Pass == 1) {
        return (x1 & (x0 ^ x4)) ^ (x2 & x5) ^ (x3 & x6) ^ x0;
    } else if constexpr (Pass == 2) {
        return (x2 & ((x1 & ~x3) ^ (x4 & x5) ^ x6 ^ x0)) ^ (x4 & (x1 ^ x5)) ^ (x3 & x5) ^ x0;
    } else if constexpr (Pass == 3) {
        return (x3 & ((x1 & x2) ^ x6 ^ x0)) ^ (x1 & x4) ^ (x2 & x5) ^ x0;
    } else if constexpr (Pass == 4) {
        return (x4 & ((x5 & ~x2) ^ (x3 & ~x6) ^ x1 ^ x6 ^ x0)) ^ (x3 & ((x1 & x2) ^ x5 ^ x6)) ^ (x2 & x6) ^
               x0;
    } else {
        return (x0 & ((x1 & x2 & x3) ^ ~x5)) ^ (x1 & x4) ^ (x2 & x5) ^ (x3 & x6);
    }
}

#if defined(__x86_64__)
// Needs AVX-512 F and VL.
template <int Passes>
void HavalCompressAvx512(uint32_t* chainState, const uint8_t* blocks, size_t count);
#endif

}  // namespace quandrel
