// The x86 paths of SHA and SHA-1: the message schedule computed four words at a time in vector
// registers (W + K, stored for the scalar rounds), two blocks side by side with AVX2; or the
// whole compression on the SHA instructions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quandrel::sha_vector {

// Each mixes count consecutive 64-byte blocks into state[0..4]. kRotate: SHA-1's schedule
// (expanded words rotated left by one bit); without it, SHA's.
template <bool kRotate>
[[gnu::target("ssse3")]] void CompressSsse3(uint32_t* state, const uint8_t* blocks, size_t count);
// Needs SSSE3, SSE4.1 and the SHA instructions.
template <bool kRotate>
void CompressShaNi(uint32_t* state, const uint8_t* blocks, size_t count);
// Needs AVX2 and BMI2.
template <bool kRotate>
[[gnu::target("avx2,bmi,bmi2")]] void CompressAvx2(uint32_t* state, const uint8_t* blocks, size_t count);

}  // namespace quandrel::sha_vector
