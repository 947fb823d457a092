// RIPEMD-128, -160, -256 and -320 on the 64-byte block base.
#pragma once

#include "hash/md4.h"

namespace quandrel {

class THash_RipeMD128 : public THash_MD4 {
    QUANDREL_HASH_TYPE(THash_RipeMD128, 16)
protected:
    void CompressBlocks(const uint8_t* blocks, size_t count) override;
};

class THash_RipeMD160 : public THash_MD4 {
    QUANDREL_HASH_TYPE(THash_RipeMD160, 20)
protected:
    void CompressBlocks(const uint8_t* blocks, size_t count) override;
};

class THash_RipeMD256 : public THash_MD4 {
    QUANDREL_HASH_TYPE(THash_RipeMD256, 32)
public:
    // Words 5..8 start from other values than the block base loads.
    void Reset() override;

protected:
    void CompressBlocks(const uint8_t* blocks, size_t count) override;
};

class THash_RipeMD320 : public THash_MD4 {
    QUANDREL_HASH_TYPE(THash_RipeMD320, 40)
protected:
    void CompressBlocks(const uint8_t* blocks, size_t count) override;
};

}  // namespace quandrel
