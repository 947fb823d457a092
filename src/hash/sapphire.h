// The Sapphire II hash in seven widths: every input byte goes through the byte step of the
// Sapphire II stream cipher (a shuffled deck of the 256 byte values and five indexes); the digest
// is the cipher's output while a fixed trailer is pushed through.
//
//   const HashClass& sapphire = ClassOf<THash_Sapphire128>();
//   sapphire.HashText("abc", FormatHex);  // "95F1EFE49F223B5BC9DB58DBB3FBC0CE"
//
// THash_Sapphire320 holds the algorithm; the narrower widths replace only DigestSize, which the
// finishing reads, so the seven digests of one input are unrelated (none is a prefix of another).
#pragma once

#include "hash/bytes.h"
#include "hash/hash.h"

namespace quandrel {

class THash_Sapphire320 : public THash {
    QUANDREL_HASH_TYPE(THash_Sapphire320, 40)
public:
    ~THash_Sapphire320() override {
        SecureWipe(DigestBuffer, sizeof DigestBuffer);
        SecureWipe(Cards, sizeof Cards);
    }

    void Reset() override;
    // Pushes 256 bytes derived from DigestSize, then DigestSize bytes of a trailer holding the bit
    // count; the cipher's output bytes of the trailer are the digest.
    void Finish() override;
    const uint8_t* DigestBytes() const override { return DigestBuffer; }
    void SetByteCountForTest(int32_t byteCount) override { ByteCount = byteCount; }

    // The cipher state, readable by tests.
    uint8_t Rotor = 1;
    uint8_t Ratchet = 3;
    uint8_t Avalanche = 5;
    uint8_t LastPlain = 7;
    uint8_t LastCipher = 11;
    uint8_t Cards[256] = {};

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;

private:
    int32_t ByteCount = 0;
    uint8_t DigestBuffer[40] = {};
};

class THash_Sapphire288 final : public THash_Sapphire320 {
    QUANDREL_HASH_TYPE(THash_Sapphire288, 36)
};

class THash_Sapphire256 final : public THash_Sapphire320 {
    QUANDREL_HASH_TYPE(THash_Sapphire256, 32)
};

class THash_Sapphire224 final : public THash_Sapphire320 {
    QUANDREL_HASH_TYPE(THash_Sapphire224, 28)
};

class THash_Sapphire192 final : public THash_Sapphire320 {
    QUANDREL_HASH_TYPE(THash_Sapphire192, 24)
};

class THash_Sapphire160 final : public THash_Sapphire320 {
    QUANDREL_HASH_TYPE(THash_Sapphire160, 20)
};

class THash_Sapphire128 final : public THash_Sapphire320 {
    QUANDREL_HASH_TYPE(THash_Sapphire128, 16)
};

}  // namespace quandrel
