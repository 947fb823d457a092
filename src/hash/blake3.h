// BLAKE3 with its default 32-byte output: a binary tree of 1024-byte chunks, any input length.
// Whole chunks are hashed many at a time with the widest vector path the processor offers, and a
// large Update shares its chunks with an engine thread (see engine_pool.h).
//
//   ClassOf<THash_BLAKE3>().HashText("abc", FormatHex);
//   // "6437B3AC38465133FFB63B75273A8DB548C558465D79DB03FD359C6CD5BD9D85"
#pragma once

#include <cstddef>
#include <cstdint>

#include "hash/hash.h"

namespace quandrel {

class THash_BLAKE3 : public THash {
    QUANDREL_HASH_TYPE(THash_BLAKE3, 32)
public:
    static constexpr bool kTakesWholeChunks = true;

    void Reset() override;
    // A large stream that reads at offsets is read in spans by two threads at once, each span
    // hashed on the core that read it; other streams as every type reads them.
    void AbsorbStream(TStream& stream, int64_t size, bool wholeChunks,
                      const std::function<void(int64_t hashed)>& hashed) override;
    void Finish() override;
    // Finishes with an output of any length (the first 32 bytes are the default digest).
    void FinishOutput(uint8_t* out, size_t length);
    const uint8_t* DigestBytes() const override { return m_digest; }

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;

private:
    // Input is held back until a whole batch of chunks has arrived and more input follows it: the
    // last chunk must stay open, since it may end the input and change how it is hashed. A batch
    // is large enough that its few top tree levels cost little beside its chunks.
    static constexpr size_t kBatchChunks = 64;
    static constexpr size_t kBatchBytes = kBatchChunks * 1024;

    // Hashes `chunks` whole chunks (a multiple of kBatchChunks) that are not the input's last.
    void HashWholeChunks(const uint8_t* data, size_t chunks);
    // Adds the chaining value of the complete subtree of 2^level chunks that starts at m_chunks.
    void PushSubtree(const uint8_t* cv, int level);
    // Pushes a span's subtree back as what stands left of its last chunk, and holds that chunk.
    void Reopen(const uint8_t (*spine)[32], int levels, const uint8_t* lastChunk);

    alignas(64) uint8_t m_pending[kBatchBytes];  // the input not hashed yet, from chunk m_chunks on
    size_t m_pendingLength = 0;
    uint64_t m_chunks = 0;  // the chunks hashed into the stack
    // The chaining values of the complete subtrees left of m_chunks, largest first: one for each
    // set bit of m_chunks.
    uint8_t m_stack[64][32];
    size_t m_stackSize = 0;
    uint8_t m_digest[32] = {};
};

}  // namespace quandrel
