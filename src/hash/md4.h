// The 64-byte block base shared by MD4, MD5, RIPEMD, SHA and Tiger, and MD4 and MD5 themselves.
#pragma once

#include <bit>

#include "hash/bytes.h"
#include "hash/hash.h"

namespace quandrel {

static_assert(std::endian::native == std::endian::little, "digests are read from words in memory order");

class THash_MD4 : public THash {
    QUANDREL_HASH_TYPE(THash_MD4, 16)
public:
    static constexpr size_t kBlockSize = 64;
    static constexpr size_t kChainWords = 10;

    ~THash_MD4() override { SecureWipe(ChainState, sizeof ChainState); }

    // Loads all ten chaining words, whatever the digest size, for the descendants that need them.
    void Reset() override;
    // The 0x80 marker, zeros, and the little-endian length field.
    void Finish() override;
    const uint8_t* DigestBytes() const override { return reinterpret_cast<const uint8_t*>(ChainState); }
    void SetByteCountForTest(int32_t byteCount) override { ByteCount = byteCount; }

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;
    // Mixes count consecutive 64-byte blocks into ChainState.
    virtual void CompressBlocks(const uint8_t* blocks, size_t count);

    // The length field of the final block. Only the low 32 bits of the bit count: from 512 MiB on
    // the digests depart from the published MD4, MD5, SHA-1, RIPEMD and Tiger, and stored checksums
    // depend on it. The published algorithms' types count all 64 bits (standard_length.h).
    virtual uint64_t BitCountField() const { return BitCount32(ByteCount); }

    // Writes the marker byte after the data, zero-fills, and compresses first when the 8-byte
    // length field no longer fits; bytes 56..63 are then zero, ready for the length.
    void PadFinalBlock(uint8_t marker);
    // Compresses the final block and wipes the buffer.
    void CompressFinalBlock();

    int32_t ByteCount = 0;
    uint8_t BlockBuffer[kBlockSize] = {};
    uint32_t ChainState[kChainWords] = {};
};

class THash_MD5 : public THash_MD4 {
    QUANDREL_HASH_TYPE(THash_MD5, 16)
protected:
    void CompressBlocks(const uint8_t* blocks, size_t count) override;
};

}  // namespace quandrel
