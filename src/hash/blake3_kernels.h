// The parts of BLAKE3 that the tree and the vector paths share: the constants, the compression of
// one block, and the lane kernels that hash many whole chunks or parent nodes side by side.
//
// An input is cut into chunks of 1024 bytes, each hashed block by block into a chaining value
// under its chunk counter; pairs of chaining values are hashed as parent nodes up a binary tree
// whose left subtrees are always complete, and the top node is compressed once more with the
// root flag. Everything below the top can be computed in any order, so whole chunks and parents
// of one tree level go through the kernels many at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "hash/cpu_paths.h"

namespace quandrel::blake3 {

constexpr size_t kBlockLength = 64;
constexpr size_t kChunkLength = 1024;
constexpr size_t kCvLength = 32;
// The widest kernel's inputs.
constexpr size_t kMaxLanes = 16;

// Domain flags of a compression.
constexpr uint32_t kChunkStart = 1;
constexpr uint32_t kChunkEnd = 2;
constexpr uint32_t kParent = 4;
constexpr uint32_t kRoot = 8;

inline constexpr uint32_t kIv[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                    0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// The message word order of each of the seven rounds: the fixed permutation applied r times.
inline constexpr std::array<std::array<uint8_t, 16>, 7> kSchedule = [] {
    constexpr uint8_t kPermutation[16] = {2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8};
    std::array<std::array<uint8_t, 16>, 7> schedule{};
    for (uint8_t i = 0; i < 16; ++i) {
        schedule[0][i] = i;
    }
    for (size_t r = 1; r < 7; ++r) {
        for (size_t i = 0; i < 16; ++i) {
            schedule[r][i] = schedule[r - 1][kPermutation[i]];
        }
    }
    return schedule;
}();

// Compresses one block (blockLength bytes used, the rest zeros) into chaining value cv: cv
// becomes the first eight output words, and out, when given, receives all sixteen.
void CompressBlock(uint32_t cv[8], const uint8_t block[kBlockLength], uint32_t blockLength, uint64_t counter,
                   uint32_t flags, uint32_t out[16] = nullptr);

// A kernel hashes Lanes inputs side by side; every path has one for whole chunks and one for
// parent nodes. Chaining values are written 32 bytes apart, words least significant byte first.
struct LaneKernel {
    size_t Lanes;
    // Lanes whole chunks, kChunkLength bytes apart at input, with chunk counters counter,
    // counter + 1, ...
    void (*Chunks)(const uint8_t* input, uint64_t counter, uint8_t* out);
    // Lanes parent nodes: each 64 bytes of input is a left and a right chaining value.
    void (*Parents)(const uint8_t* input, uint8_t* out);
};

// Every path, widest first; the last one is portable (one lane) and always usable.
std::span<const CpuPath<LaneKernel>> LaneKernels();

// Hash count whole chunks or parent nodes with the widest usable kernels, narrower ones taking
// what is left over.
void HashChunks(const uint8_t* input, size_t count, uint64_t counter, uint8_t* out);
void HashParents(const uint8_t* input, size_t count, uint8_t* out);

// The largest subtree that HashSubtree takes: its chaining values stay in the first-level cache.
constexpr size_t kMaxSubtreeChunks = 512;

// Stores at cv the chaining value of the complete subtree of `chunks` whole chunks (a power of two
// up to kMaxSubtreeChunks) at data, the first with chunk counter `counter`. With spine, spine[l]
// also receives the chaining value of the one subtree of 2^l chunks among those that cover all
// chunks but the last: what stands left of the last chunk should it turn out to end the input.
void HashSubtree(const uint8_t* data, size_t chunks, uint64_t counter, uint8_t* cv,
                 uint8_t (*spine)[kCvLength] = nullptr);

void ChunksPortable(const uint8_t* input, uint64_t counter, uint8_t* out);
void ParentsPortable(const uint8_t* input, uint8_t* out);
#if defined(__x86_64__)
void ChunksSse41(const uint8_t* input, uint64_t counter, uint8_t* out);
void ParentsSse41(const uint8_t* input, uint8_t* out);
void ChunksAvx2(const uint8_t* input, uint64_t counter, uint8_t* out);
void ParentsAvx2(const uint8_t* input, uint8_t* out);
void ChunksAvx512(const uint8_t* input, uint64_t counter, uint8_t* out);
void ParentsAvx512(const uint8_t* input, uint8_t* out);
#endif

}  // namespace quandrel::blake3
