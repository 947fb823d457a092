// The BLAKE3 lane kernels for SSE4.1: four inputs side by side in 128-bit registers.
#if defined(__x86_64__)

#include "hash/blake3_lanes.h"

namespace quandrel::blake3 {

[[gnu::target("sse4.1")]] void ChunksSse41(const uint8_t* input, uint64_t counter, uint8_t* out) {
    HashChunkLanes<Quad>(input, counter, out);
}

[[gnu::target("sse4.1")]] void ParentsSse41(const uint8_t* input, uint8_t* out) {
    HashParentLanes<Quad>(input, out);
}

}  // namespace quandrel::blake3

#endif
