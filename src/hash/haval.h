// HAVAL, version 1, in five widths. THash_Haval256 holds the whole algorithm; the narrower types
// replace only DigestSize, from which the pass count, the trailer and the folding follow.
//
//   ByteString hex = ClassOf<THash_Haval128>().HashText("abc", FormatHex);  // "9E40ED88..."
#pragma once

#include "hash/bytes.h"
#include "hash/hash.h"

namespace quandrel {

class THash_Haval256 : public THash {
    QUANDREL_HASH_TYPE(THash_Haval256, 32)
public:
    static constexpr size_t kBlockSize = 128;
    static constexpr size_t kChainWords = 8;

    // Mixes count consecutive 128-byte blocks into the eight chaining words.
    using TCompressRoutine = void (*)(uint32_t* chainState, const uint8_t* blocks, size_t count);

    ~THash_Haval256() override { SecureWipe(ChainState, sizeof ChainState); }

    // Settles the pass count (3, 4 or 5 by digest size) and its compression routine.
    void Reset() override;
    // The 0x01 marker, zeros, the 10-byte trailer; then the folding into the digest width.
    void Finish() override;
    const uint8_t* DigestBytes() const override { return reinterpret_cast<const uint8_t*>(ChainState); }
    void SetByteCountForTest(int32_t byteCount) override { ByteCount = byteCount; }

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;

    int32_t ByteCount = 0;
    uint8_t BlockBuffer[kBlockSize] = {};
    uint32_t ChainState[kChainWords] = {};  // H1..H8
    int32_t PassCount = 0;
    TCompressRoutine CompressRoutine = nullptr;
};

class THash_Haval224 : public THash_Haval256 {
    QUANDREL_HASH_TYPE(THash_Haval224, 28)
};

class THash_Haval192 : public THash_Haval256 {
    QUANDREL_HASH_TYPE(THash_Haval192, 24)
};

class THash_Haval160 : public THash_Haval256 {
    QUANDREL_HASH_TYPE(THash_Haval160, 20)
};

class THash_Haval128 : public THash_Haval256 {
    QUANDREL_HASH_TYPE(THash_Haval128, 16)
};

}  // namespace quandrel
