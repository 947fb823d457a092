#include "hash/blake3.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "hash/blake3_kernels.h"
#include "hash/blake3_lanes.h"
#include "hash/bytes.h"
#include "hash/engine_pool.h"

namespace quandrel {

namespace blake3 {

void CompressBlock(uint32_t cv[8], const uint8_t block[kBlockLength], uint32_t blockLength, uint64_t counter,
                   uint32_t flags, uint32_t out[16]) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        m[i] = load_le32(block + 4 * i);
    }
    CompressWords<uint32_t>(cv, m, static_cast<uint32_t>(counter), static_cast<uint32_t>(counter >> 32),
                            blockLength, flags, out);
}

namespace {

void StoreCv(const uint32_t cv[8], uint8_t* out) {
    for (int i = 0; i < 8; ++i) {
        store_le32(out + 4 * i, cv[i]);
    }
}

#if defined(__x86_64__)
constexpr bool HasSse41(const CpuFeatures& cpu) { return cpu.sse41; }
constexpr bool HasAvx2(const CpuFeatures& cpu) { return cpu.avx2; }
constexpr bool HasAvx512(const CpuFeatures& cpu) { return cpu.avx512; }
#endif

constexpr CpuPath<LaneKernel> kPaths[] = {
#if defined(__x86_64__)
    {"AVX-512", HasAvx512, {16, ChunksAvx512, ParentsAvx512}},
    {"AVX2", HasAvx2, {8, ChunksAvx2, ParentsAvx2}},
    {"SSE4.1", HasSse41, {4, ChunksSse41, ParentsSse41}},
#endif
    {"portable", AnyCpu, {1, ChunksPortable, ParentsPortable}},
};

// Runs count inputs through the usable kernels, widest first; `run` hashes one kernel's worth.
template <class Run>
void ForEachLaneGroup(size_t count, Run&& run) {
    const CpuFeatures& cpu = Cpu();
    for (const CpuPath<LaneKernel>& path : kPaths) {
        if (!path.Usable(cpu)) {
            continue;
        }
        for (; count >= path.Run.Lanes; count -= path.Run.Lanes) {
            run(path.Run);
        }
    }
}

}  // namespace

void ChunksPortable(const uint8_t* input, uint64_t counter, uint8_t* out) {
    uint32_t cv[8];
    std::memcpy(cv, kIv, sizeof cv);
    for (size_t block = 0; block < kChunkLength / kBlockLength; ++block) {
        const uint32_t flags =
            (block == 0 ? kChunkStart : 0) | (block == kChunkLength / kBlockLength - 1 ? kChunkEnd : 0);
        CompressBlock(cv, input + block * kBlockLength, kBlockLength, counter, flags);
    }
    StoreCv(cv, out);
}

void ParentsPortable(const uint8_t* input, uint8_t* out) {
    uint32_t cv[8];
    std::memcpy(cv, kIv, sizeof cv);
    CompressBlock(cv, input, kBlockLength, 0, kParent);
    StoreCv(cv, out);
}

std::span<const CpuPath<LaneKernel>> LaneKernels() { return kPaths; }

void HashSubtree(const uint8_t* data, size_t chunks, uint64_t counter, uint8_t* cv,
                 uint8_t (*spine)[kCvLength]) {
    // All chunks side by side into chaining values, then each tree level's parents side by side.
    alignas(64) uint8_t levels[2][kMaxSubtreeChunks * kCvLength];
    HashChunks(data, chunks, counter, levels[0]);
    int current = 0;
    for (size_t nodes = chunks, level = 0; nodes > 1; nodes /= 2, ++level) {
        if (spine != nullptr) {
            // The left sibling of the level's last node.
            std::memcpy(spine[level], levels[current] + (nodes - 2) * kCvLength, kCvLength);
        }
        HashParents(levels[current], nodes / 2, levels[1 - current]);
        current = 1 - current;
    }
    std::memcpy(cv, levels[current], kCvLength);
}

void HashChunks(const uint8_t* input, size_t count, uint64_t counter, uint8_t* out) {
    ForEachLaneGroup(count, [&](const LaneKernel& kernel) {
        kernel.Chunks(input, counter, out);
        input += kernel.Lanes * kChunkLength;
        counter += kernel.Lanes;
        out += kernel.Lanes * kCvLength;
    });
}

void HashParents(const uint8_t* input, size_t count, uint8_t* out) {
    const LaneKernel& kernel = ChoosePath(LaneKernels());
    for (; count >= kernel.Lanes; count -= kernel.Lanes) {
        kernel.Parents(input, out);
        input += kernel.Lanes * kBlockLength;
        out += kernel.Lanes * kCvLength;
    }
    if (count > 0) {
        // The top levels of a tree are narrower than the kernel. Padded to its width they still
        // cost about one compression, less than narrower kernels and single compressions.
        alignas(64) uint8_t blocks[kMaxLanes * kBlockLength] = {};
        alignas(64) uint8_t cvs[kMaxLanes * kCvLength];
        std::memcpy(blocks, input, count * kBlockLength);
        kernel.Parents(blocks, cvs);
        std::memcpy(out, cvs, count * kCvLength);
    }
}

}  // namespace blake3

using namespace blake3;

namespace {

// Whole chunks are taken in rounds of at most kRoundChunks. A round of at least kShareChunks is
// offered to an engine thread as well, cut into subtrees of at most kSharedSubtreeChunks, so that
// neither thread waits long for the other's last subtree.
constexpr size_t kRoundChunks = 1024;
constexpr size_t kShareChunks = 256;
constexpr size_t kSharedSubtreeChunks = 128;

// A complete subtree of a power of two chunks, starting at a multiple of its size.
struct Subtree {
    const uint8_t* Data;
    size_t Chunks;
    uint64_t Counter;
    uint8_t Cv[kCvLength];
};

void HashSubtree(Subtree& tree) { blake3::HashSubtree(tree.Data, tree.Chunks, tree.Counter, tree.Cv); }

// Subtrees that this thread and an engine thread take one at a time.
struct SubtreeQueue {
    Subtree* Trees;
    size_t Count;
    std::atomic<size_t> Next{0};
};

void TakeSubtrees(void* context) {
    SubtreeQueue& queue = *static_cast<SubtreeQueue*>(context);
    for (size_t i = queue.Next++; i < queue.Count; i = queue.Next++) {
        HashSubtree(queue.Trees[i]);
    }
}

void ParentCv(const uint8_t* left, const uint8_t* right, uint8_t* out) {
    uint8_t block[kBlockLength];
    std::memcpy(block, left, kCvLength);
    std::memcpy(block + kCvLength, right, kCvLength);
    HashParents(block, 1, out);
}

}  // namespace

void THash_BLAKE3::Reset() {
    m_pendingLength = 0;
    m_chunks = 0;
    m_stackSize = 0;
}

void THash_BLAKE3::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    size_t left = static_cast<size_t>(length);
    while (left > 0) {
        if (m_pendingLength == kBatchBytes) {
            HashWholeChunks(m_pending, kBatchChunks);
            m_pendingLength = 0;
        }
        if (m_pendingLength == 0 && left > kBatchBytes) {
            // Whole batches straight from the caller's buffer, keeping back at least one byte.
            const size_t batches = (left - 1) / kBatchBytes;
            HashWholeChunks(data, batches * kBatchChunks);
            data += batches * kBatchBytes;
            left -= batches * kBatchBytes;
        }
        const size_t n = std::min(left, kBatchBytes - m_pendingLength);
        std::memcpy(m_pending + m_pendingLength, data, n);
        m_pendingLength += n;
        data += n;
        left -= n;
    }
}

void THash_BLAKE3::HashWholeChunks(const uint8_t* data, size_t chunks) {
    while (chunks > 0) {
        const size_t round = std::min(chunks, kRoundChunks);
        const bool share = round >= kShareChunks;
        // The round as complete subtrees, each as large as its start and the rest allow.
        const size_t largest = share ? kSharedSubtreeChunks : kMaxSubtreeChunks;
        Subtree trees[32];  // at most two of each size below `largest`, and the rest of that size
        size_t count = 0;
        for (size_t done = 0; done < round; ++count) {
            const uint64_t counter = m_chunks + done;
            size_t size = std::min(largest, std::bit_floor(round - done));
            if (counter != 0) {
                size = std::min<uint64_t>(size, counter & (~counter + 1));
            }
            trees[count] = Subtree{data + done * kChunkLength, size, counter, {}};
            done += size;
        }
        SubtreeQueue queue{trees, count};
        SharedJob second;
        if (share) {
            second.Offer(TakeSubtrees, &queue, 1);
        }
        TakeSubtrees(&queue);
        second.Finish();
        for (size_t i = 0; i < count; ++i) {
            PushSubtree(trees[i].Cv, std::countr_zero(trees[i].Chunks));
        }
        data += round * kChunkLength;
        chunks -= round;
    }
}

void THash_BLAKE3::PushSubtree(const uint8_t* cv, int level) {
    m_chunks += uint64_t{1} << level;
    uint8_t node[kCvLength];
    std::memcpy(node, cv, kCvLength);
    // Each carry out of bit `level` of the count completes a subtree twice the size: the node
    // merges with its left sibling, the top of the stack.
    for (uint64_t above = m_chunks >> level; (above & 1) == 0; above >>= 1) {
        ParentCv(m_stack[--m_stackSize], node, node);
    }
    std::memcpy(m_stack[m_stackSize++], node, kCvLength);
}

void THash_BLAKE3::Finish() { FinishOutput(m_digest, sizeof m_digest); }

void THash_BLAKE3::FinishOutput(uint8_t* out, size_t length) {
    // Every pending chunk but the last is whole and can be merged in; the last stays open.
    const size_t whole = m_pendingLength > 0 ? (m_pendingLength - 1) / kChunkLength : 0;
    if (whole > 0) {
        uint8_t cvs[kBatchChunks * kCvLength];
        HashChunks(m_pending, whole, m_chunks, cvs);
        for (size_t i = 0; i < whole; ++i) {
            PushSubtree(cvs + i * kCvLength, 0);
        }
    }
    const uint8_t* last = m_pending + whole * kChunkLength;
    const size_t lastLength = m_pendingLength - whole * kChunkLength;
    const size_t blocks = std::max<size_t>(1, (lastLength + kBlockLength - 1) / kBlockLength);

    // The node still open: its input chaining value and its final block, not compressed yet.
    uint32_t cv[8];
    std::memcpy(cv, kIv, sizeof cv);
    for (size_t b = 0; b + 1 < blocks; ++b) {
        CompressBlock(cv, last + b * kBlockLength, kBlockLength, m_chunks, b == 0 ? kChunkStart : 0);
    }
    uint8_t block[kBlockLength] = {};
    uint32_t blockLength = static_cast<uint32_t>(lastLength - (blocks - 1) * kBlockLength);
    std::memcpy(block, last + (blocks - 1) * kBlockLength, blockLength);
    uint64_t counter = m_chunks;
    uint32_t flags = (blocks == 1 ? kChunkStart : 0) | kChunkEnd;

    // Up the right edge of the tree: each stack entry is the left sibling of the open node.
    while (m_stackSize > 0) {
        CompressBlock(cv, block, blockLength, counter, flags);
        std::memcpy(block, m_stack[--m_stackSize], kCvLength);
        StoreCv(cv, block + kCvLength);
        std::memcpy(cv, kIv, sizeof cv);
        blockLength = kBlockLength;
        counter = 0;
        flags = kParent;
    }
    // The root node gives as many 64-byte output blocks as asked for, numbered by the counter.
    for (uint64_t outputBlock = 0; length > 0; ++outputBlock) {
        uint32_t words[16];
        CompressBlock(cv, block, blockLength, outputBlock, flags | kRoot, words);
        uint8_t bytes[64];
        for (int i = 0; i < 16; ++i) {
            store_le32(bytes + 4 * i, words[i]);
        }
        const size_t take = std::min(length, sizeof bytes);
        std::memcpy(out, bytes, take);
        out += take;
        length -= take;
    }
}

}  // namespace quandrel
