// The Square hash: each 16-byte block is encrypted by the Square block cipher (128-bit key,
// 8 rounds) under the chaining value as key; the ciphertext, combined with bytes 0..3 of the
// object's block buffer, is the next chaining value.
//
//   const HashClass& square = ClassOf<THash_Square>();
//   square.HashText("abc", FormatHex);  // "06F9002A0587311B04CD59833E9CC9DF"
//
// The digest depends on how the input is cut into Update calls; pieces whose lengths (all but the
// last) are multiples of 16 give the digest of the whole input in one call.
#pragma once

#include <bit>

#include "hash/bytes.h"
#include "hash/hash.h"

namespace quandrel {

static_assert(std::endian::native == std::endian::little, "the digest is read from words in memory order");

class THash_Square final : public THash {
    QUANDREL_HASH_TYPE(THash_Square, 16)
public:
    static constexpr size_t kBlockSize = 16;

    ~THash_Square() override { SecureWipe(ChainState, sizeof ChainState); }

    void Reset() override;
    // The 0x80 marker, zeros, and the sign-widened bit count in bytes 8..15 of the last block.
    void Finish() override;
    const uint8_t* DigestBytes() const override { return reinterpret_cast<const uint8_t*>(ChainState); }
    void SetByteCountForTest(int32_t byteCount) override { ByteCount = byteCount; }

    // The Square block cipher alone: out = block encrypted under key (16 bytes each; words are
    // taken least significant byte first). out may equal block.
    static void Encrypt(const uint8_t* key, const uint8_t* block, uint8_t* out);

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;

private:
    void CompressBlocks(const uint8_t* blocks, size_t count);

    int32_t ByteCount = 0;
    uint8_t BlockBuffer[kBlockSize] = {};
    uint32_t ChainState[4] = {};
};

}  // namespace quandrel
