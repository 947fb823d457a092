// SHA and SHA-1 with AVX2: the schedules of two blocks side by side in 32-byte vectors, computed
// between the rounds of the pair before.
#include "hash/sha_vector.h"

#if defined(__x86_64__)

// Generic 32-byte vectors are passed between inlined helpers only, never across a call.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "hash/sha_schedule.h"

namespace quandrel::sha_vector {

// Two blocks at a time: while the rounds of one pair run, the schedule of the next pair is
// computed in between (for the last pair, that of a zero pair nobody reads). A last odd block
// goes alone.
template <bool kRotate>
[[gnu::target("avx2,bmi,bmi2")]] void CompressAvx2(uint32_t* chain, const uint8_t* blocks, size_t count) {
    uint32_t state[5];
    std::memcpy(state, chain, sizeof state);
    alignas(32) static constexpr uint8_t kZeroPair[128] = {};
    alignas(32) uint32_t wk[2][160];
    uint32_t* current = wk[0];
    uint32_t* next = wk[1];
    if (count >= 2) {
        Scheduler<V2, kRotate>{blocks, current, {}}.template Groups<0, 20>();
    }
    for (; count >= 2; count -= 2, blocks += 128) {
        Scheduler<V2, kRotate> scheduler{count >= 4 ? blocks + 128 : kZeroPair, next, {}};
        PrefetchAhead(blocks);
        PrefetchAhead(blocks + 64);
        KeepInMemory(current);
        // Twenty groups over the 32 gaps of both blocks' rounds.
        Rounds<8>(state, current,
                  [&](auto k) { scheduler.template Groups<k * 20 / 32, (k + 1) * 20 / 32>(); });
        Rounds<8>(state, current + 4,
                  [&](auto k) { scheduler.template Groups<(k + 16) * 20 / 32, (k + 17) * 20 / 32>(); });
        std::swap(current, next);
    }
    if (count > 0) {
        Scheduler<V1, kRotate>{blocks, current, {}}.template Groups<0, 20>();
        KeepInMemory(current);
        Rounds<4>(state, current, kNothingBetween);
    }
    std::memcpy(chain, state, sizeof state);
    SecureWipe(wk, sizeof wk);
}

template void CompressAvx2<false>(uint32_t*, const uint8_t*, size_t);
template void CompressAvx2<true>(uint32_t*, const uint8_t*, size_t);

}  // namespace quandrel::sha_vector

#endif  // __x86_64__
