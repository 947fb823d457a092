// The published MD4, MD5, SHA-1, RIPEMD-128/160/256/320 and Tiger: the types of the first 28 with
// the standards' 64-bit length field, so that their digests agree with md5sum, sha1sum and rhash at
// every size. Below 512 MiB they give the same digests as their twins among the first 28.
//
//   ClassOf<THash_StandardMD5>().HashText("abc", FormatHex);  // "900150983CD24FB0D6963F7D28E17F72"
#pragma once

#include "hash/md4.h"
#include "hash/ripemd.h"
#include "hash/sha.h"
#include "hash/tiger.h"

namespace quandrel {

// A block type of the MD4 family whose length field holds the whole bit count, modulo 2^64, as
// the standards define it. It counts the times the inherited 32-bit byte counter wraps; the
// compression, the buffering and the padding stay those of the type it is built on.
template <class Namesake>
class StandardLength : public Namesake {
public:
    static constexpr bool kTakesWholeChunks = true;

    void Reset() override {
        Namesake::Reset();
        m_wraps = 0;
    }
    void SetByteCount64ForTest(int64_t byteCount) override {
        this->ByteCount = static_cast<int32_t>(static_cast<uint32_t>(byteCount));
        m_wraps = static_cast<uint32_t>(static_cast<uint64_t>(byteCount) >> 32);
    }

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override {
        const uint32_t before = static_cast<uint32_t>(this->ByteCount);
        Namesake::Absorb(data, length, following);
        // One call adds less than 2^31 bytes, so the counter wraps at most once.
        m_wraps += static_cast<uint32_t>(this->ByteCount) < before ? 1 : 0;
    }
    uint64_t BitCountField() const override {
        const uint64_t bytes = static_cast<uint64_t>(m_wraps) << 32 | static_cast<uint32_t>(this->ByteCount);
        return bytes << 3;
    }

private:
    uint32_t m_wraps = 0;
};

class THash_StandardMD4 final : public StandardLength<THash_MD4> {
    QUANDREL_HASH_TYPE(THash_StandardMD4, 16)
};

class THash_StandardMD5 final : public StandardLength<THash_MD5> {
    QUANDREL_HASH_TYPE(THash_StandardMD5, 16)
};

class THash_StandardSHA1 final : public StandardLength<THash_SHA1> {
    QUANDREL_HASH_TYPE(THash_StandardSHA1, 20)
};

class THash_StandardRipeMD128 final : public StandardLength<THash_RipeMD128> {
    QUANDREL_HASH_TYPE(THash_StandardRipeMD128, 16)
};

class THash_StandardRipeMD160 final : public StandardLength<THash_RipeMD160> {
    QUANDREL_HASH_TYPE(THash_StandardRipeMD160, 20)
};

class THash_StandardRipeMD256 final : public StandardLength<THash_RipeMD256> {
    QUANDREL_HASH_TYPE(THash_StandardRipeMD256, 32)
};

class THash_StandardRipeMD320 final : public StandardLength<THash_RipeMD320> {
    QUANDREL_HASH_TYPE(THash_StandardRipeMD320, 40)
};

// Tiger as published: also the two right shifts of the key schedule shift in zeros.
class THash_StandardTiger final : public StandardLength<THash_Tiger> {
    QUANDREL_HASH_TYPE(THash_StandardTiger, 24)
protected:
    void CompressBlocks(const uint8_t* blocks, size_t count) override;
};

// The type among the first 28 that a published type is the twin of; null for every other type.
// A search that ends at its first match must not end at a published type while its twin, which
// comes first in the type list and gives the same digest below 512 MiB, is still being hashed.
THashClass HistoricTwinOf(THashClass cls);

}  // namespace quandrel
