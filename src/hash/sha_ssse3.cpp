// SHA and SHA-1 with SSSE3: each block's schedule in 16-byte vectors, then its rounds.
#include "hash/sha_vector.h"

#if defined(__x86_64__)

// Generic 32-byte vectors are passed between inlined helpers only, never across a call.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "hash/sha_schedule.h"

namespace quandrel::sha_vector {

// One block at a time: its schedule, then its rounds.
template <bool kRotate>
[[gnu::target("ssse3")]] void CompressSsse3(uint32_t* chain, const uint8_t* blocks, size_t count) {
    // A local copy of the chaining words stays in registers between blocks.
    uint32_t state[5];
    std::memcpy(state, chain, sizeof state);
    alignas(16) uint32_t wk[80];
    for (; count > 0; --count, blocks += 64) {
        Scheduler<V1, kRotate>{blocks, wk, {}}.template Groups<0, 20>();
        KeepInMemory(wk);
        Rounds<4>(state, wk, kNothingBetween);
    }
    std::memcpy(chain, state, sizeof state);
    SecureWipe(wk, sizeof wk);
}

template void CompressSsse3<false>(uint32_t*, const uint8_t*, size_t);
template void CompressSsse3<true>(uint32_t*, const uint8_t*, size_t);

}  // namespace quandrel::sha_vector

#endif  // __x86_64__
