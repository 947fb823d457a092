// Tiger (192 bits, the first version with the padding byte 0x01) on the 64-byte block base.
//
//   ByteString hex = ClassOf<THash_Tiger>().HashText("", FormatHex);  // "3293AC630C13F024..."
#pragma once

#include "hash/md4.h"

namespace quandrel {

// The registers a, b, c live in ChainState words 1-6, each as two 32-bit halves, low half first,
// so that the inherited DigestBytes reads a, b, c least significant byte first.
class THash_Tiger : public THash_MD4 {
    QUANDREL_HASH_TYPE(THash_Tiger, 24)
public:
    // Keeps a pass count of 3 to 32 and replaces any other by 3.
    void Reset() override;
    // The block base's padding with the marker 0x01 in place of 0x80.
    void Finish() override;

protected:
    void CompressBlocks(const uint8_t* blocks, size_t count) override;

    int32_t PassCount = 0;
};

}  // namespace quandrel
