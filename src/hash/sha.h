// SHA (the first Secure Hash Standard, without the schedule rotation) and SHA-1, on the 64-byte
// block base. Both keep H0..H4 in chaining words 1..5 and give them most significant byte first.
//
//   ClassOf<THash_SHA1>().HashText("abc", FormatHex);  // "A9993E364706816ABA3E25717850C26C9CD0D89D"
#pragma once

#include "hash/ripemd.h"

namespace quandrel {

class THash_SHA : public THash_RipeMD160 {
    QUANDREL_HASH_TYPE(THash_SHA, 20)
public:
    // The big-endian length field, then each state word byte-reversed into digest order.
    void Finish() override;

protected:
    void CompressBlocks(const uint8_t* blocks, size_t count) override;

    // Whether each expanded schedule word is rotated left by one bit (SHA-1). Nothing in
    // THash_SHA sets it, so a THash_SHA object stays SHA however often it is reset.
    bool RotateSchedule = false;
};

class THash_SHA1 : public THash_SHA {
    QUANDREL_HASH_TYPE(THash_SHA1, 20)
public:
    void Reset() override;
};

}  // namespace quandrel
