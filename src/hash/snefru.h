// Snefru-256 as this program defines it: the published Snefru compression (standard S-boxes,
// 8 passes, rotations 16, 8, 16, 24) with little-endian words, its own output fold and a length
// field folded into the last block.
//
//   const HashClass& snefru = ClassOf<THash_Snefru>();
//   snefru.HashText("abc", FormatHex);  // "FF2A50147DD8748DF3D1D3272AE2348FE6C99EFEDA7F89AE8C84ADD392911AB2"
#pragma once

#include <bit>

#include "hash/bytes.h"
#include "hash/hash.h"

namespace quandrel {

static_assert(std::endian::native == std::endian::little, "the digest is read from words in memory order");

class THash_Snefru final : public THash {
    QUANDREL_HASH_TYPE(THash_Snefru, 32)
public:
    static constexpr size_t kBlockSize = 32;
    static constexpr int32_t kPasses = 8;

    ~THash_Snefru() override { SecureWipe(WorkBlock, sizeof WorkBlock); }

    void Reset() override;
    // Zero-fills the tail and writes the length into bytes 24..31 of the last block, with an extra
    // all-zero block only when the tail leaves no room for it.
    void Finish() override;
    const uint8_t* DigestBytes() const override { return reinterpret_cast<const uint8_t*>(WorkBlock); }
    void SetByteCountForTest(int32_t byteCount) override { ByteCount = byteCount; }

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;

private:
    // Mixes count consecutive 32-byte blocks into the chaining value WorkBlock[0..7].
    void CompressBlocks(const uint8_t* blocks, size_t count);

    int32_t PassCount = kPasses;
    int32_t ByteCount = 0;
    // Words 0..7: the chaining value and the digest; words 8..15 receive each message block.
    uint32_t WorkBlock[16] = {};
    uint8_t BlockBuffer[kBlockSize] = {};
};

}  // namespace quandrel
