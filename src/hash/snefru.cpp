#include "hash/snefru.h"

#include "hash/block_buffer.h"
#include "hash/snefru_tables.h"

namespace quandrel {

void THash_Snefru::Reset() {
    // The chaining value starts as zero.
    SecureWipe(WorkBlock, sizeof WorkBlock);
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
    PassCount = kPasses;
    ByteCount = 0;
}

void THash_Snefru::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    BufferBlocks(ByteCount, BlockBuffer, data, length,
                 [this](const uint8_t* blocks, size_t count) { CompressBlocks(blocks, count); });
}

void THash_Snefru::Finish() {
    size_t r = BufferedBytes<kBlockSize>(ByteCount);
    // No padding marker: the tail is zero-filled, and the length shares its block when it fits.
    if (r >= kBlockSize - 8) {
        std::memset(BlockBuffer + r, 0, kBlockSize - r);
        CompressBlocks(BlockBuffer, 1);
        r = 0;
    }
    std::memset(BlockBuffer + r, 0, kBlockSize - r);
    // The bit count as a signed 32-bit value widened to 64 bits, least significant byte first: from
    // 256 MiB on its upper half is all ones. Stored checksums depend on it.
    store_le64(BlockBuffer + kBlockSize - 8, SignWidenedBitCount(ByteCount));
    CompressBlocks(BlockBuffer, 1);
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
}

void THash_Snefru::CompressBlocks(const uint8_t* blocks, size_t count) {
    uint32_t w0 = WorkBlock[0], w1 = WorkBlock[1], w2 = WorkBlock[2], w3 = WorkBlock[3];
    uint32_t w4 = WorkBlock[4], w5 = WorkBlock[5], w6 = WorkBlock[6], w7 = WorkBlock[7];
    const int32_t passes = PassCount;
    for (; count > 0; --count, blocks += kBlockSize) {
        // Words are read least significant byte first (published Snefru reads them the other way).
        uint32_t w8 = load_le32(blocks), w9 = load_le32(blocks + 4), w10 = load_le32(blocks + 8);
        uint32_t w11 = load_le32(blocks + 12), w12 = load_le32(blocks + 16), w13 = load_le32(blocks + 20);
        uint32_t w14 = load_le32(blocks + 24), w15 = load_le32(blocks + 28);
        for (int32_t pass = 0; pass < passes; ++pass) {
            const uint32_t* even = SnefruSboxes[2 * pass];
            const uint32_t* odd = SnefruSboxes[2 * pass + 1];
            for (int shift : {16, 8, 16, 24}) {
                // Word i's low byte picks an entry of box 2p (i div 2 even) or 2p + 1 (odd) that
                // is XORed into both neighbours; each step sees the changes of the steps before.
                // clang-format off
#define STEP(box, prev, cur, next) { uint32_t v = box[cur & 0xFF]; prev ^= v; next ^= v; }
                STEP(even, w15, w0, w1) STEP(even, w0, w1, w2)
                STEP(odd, w1, w2, w3) STEP(odd, w2, w3, w4)
                STEP(even, w3, w4, w5) STEP(even, w4, w5, w6)
                STEP(odd, w5, w6, w7) STEP(odd, w6, w7, w8)
                STEP(even, w7, w8, w9) STEP(even, w8, w9, w10)
                STEP(odd, w9, w10, w11) STEP(odd, w10, w11, w12)
                STEP(even, w11, w12, w13) STEP(even, w12, w13, w14)
                STEP(odd, w13, w14, w15) STEP(odd, w14, w15, w0)
#undef STEP
                w0 = rotr32(w0, shift), w1 = rotr32(w1, shift), w2 = rotr32(w2, shift);
                w3 = rotr32(w3, shift), w4 = rotr32(w4, shift), w5 = rotr32(w5, shift);
                w6 = rotr32(w6, shift), w7 = rotr32(w7, shift), w8 = rotr32(w8, shift);
                w9 = rotr32(w9, shift), w10 = rotr32(w10, shift), w11 = rotr32(w11, shift);
                w12 = rotr32(w12, shift), w13 = rotr32(w13, shift), w14 = rotr32(w14, shift);
                w15 = rotr32(w15, shift);
                // clang-format on
            }
        }
        // The new chaining value is word i XOR word 15 - i of the mixed block; published Snefru
        // folds into the words from before the passes instead.
        w0 ^= w15, w1 ^= w14, w2 ^= w13, w3 ^= w12;
        w4 ^= w11, w5 ^= w10, w6 ^= w9, w7 ^= w8;
        WorkBlock[8] = w8, WorkBlock[9] = w9, WorkBlock[10] = w10, WorkBlock[11] = w11;
        WorkBlock[12] = w12, WorkBlock[13] = w13, WorkBlock[14] = w14, WorkBlock[15] = w15;
    }
    WorkBlock[0] = w0, WorkBlock[1] = w1, WorkBlock[2] = w2, WorkBlock[3] = w3;
    WorkBlock[4] = w4, WorkBlock[5] = w5, WorkBlock[6] = w6, WorkBlock[7] = w7;
}

}  // namespace quandrel
