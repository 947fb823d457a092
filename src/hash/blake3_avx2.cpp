// The BLAKE3 lane kernels for AVX2: eight inputs side by side in 256-bit registers.
#if defined(__x86_64__)

#include "hash/blake3_lanes.h"

namespace quandrel::blake3 {

[[gnu::target("avx2")]] void ChunksAvx2(const uint8_t* input, uint64_t counter, uint8_t* out) {
    HashChunkLanes<Octet>(input, counter, out);
}

[[gnu::target("avx2")]] void ParentsAvx2(const uint8_t* input, uint8_t* out) {
    HashParentLanes<Octet>(input, out);
}

}  // namespace quandrel::blake3

#endif
