// The BLAKE3 lane kernels for AVX-512: sixteen inputs side by side in 512-bit registers, rotating with the
// vector rotate.
#if defined(__x86_64__)

#include "hash/blake3_lanes.h"

namespace quandrel::blake3 {

[[gnu::target("avx512f,avx512vl,avx512bw")]] void ChunksAvx512(const uint8_t* input, uint64_t counter,
                                                               uint8_t* out) {
    HashChunkLanes<Sixteen>(input, counter, out);
}

[[gnu::target("avx512f,avx512vl,avx512bw")]] void ParentsAvx512(const uint8_t* input, uint8_t* out) {
    HashParentLanes<Sixteen>(input, out);
}

}  // namespace quandrel::blake3

#endif
