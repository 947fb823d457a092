/*
 * Computes MD4 and MD5 and supplies the buffering, padding and finishing that descendants of the
 * 64-byte block base inherit. Reset loads the start state, Absorb passes input through BlockBuffer
 * to the virtual CompressBlocks, and Finish pads, adds the length and compresses for the last
 * time. MD5 replaces only CompressBlocks. The fill level of BlockBuffer is derived from ByteCount
 * rather than stored, so the two must change together and a new message must start with Reset.
 */
#include "hash/md4.h"

#include "hash/block_buffer.h"

namespace quandrel {

void THash_MD4::Reset() {
    // A message given up before Finish leaves its tail in the buffer; the other wipe is in
    // CompressFinalBlock.
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
    // Both compressors below read and write words 0 to 3 only, so for MD4 and MD5 the other six
    // keep these values.
    static constexpr uint32_t kInitial[kChainWords] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                                       0xC3D2E1F0, 0x76543210, 0xFEDCBA98, 0x89ABCDEF,
                                                       0x01234567, 0x3C2D1E0F};
    std::memcpy(ChainState, kInitial, sizeof ChainState);
    // Zero also marks the buffer as empty: finishing right away puts the marker at index 0.
    ByteCount = 0;
}

// The byte behind the piece is ignored: these digests depend on the message bytes alone.
void THash_MD4::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    // The lambda calls the virtual CompressBlocks, so a descendant's own compression runs behind
    // the same buffering.
    BufferBlocks(ByteCount, BlockBuffer, data, length,
                 [this](const uint8_t* blocks, size_t count) { CompressBlocks(blocks, count); });
}

void THash_MD4::PadFinalBlock(uint8_t marker) {
    // Needs fewer than 64 buffered bytes, so that the marker has room.
    size_t i = BufferedBytes<kBlockSize>(ByteCount);
    BlockBuffer[i++] = marker;
    // With 55 bytes buffered, i is 56 after the marker and the length still fits in bytes 56 to
    // 63. With 56 bytes, i is 57: this block goes out without a length, and a second one of zeros
    // carries it.
    if (i > 56) {
        std::memset(BlockBuffer + i, 0, kBlockSize - i);
        CompressBlocks(BlockBuffer, 1);
        i = 0;
    }
    std::memset(BlockBuffer + i, 0, kBlockSize - i);
}

// Kept apart from PadFinalBlock because the length field has to be written between the two.
void THash_MD4::CompressFinalBlock() {
    CompressBlocks(BlockBuffer, 1);
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
}

void THash_MD4::Finish() {
    PadFinalBlock(0x80);
    // Must follow the padding, which zeroes these eight bytes, and precede the compression, which
    // reads them. For a 3-byte message the value stored is 24.
    store_le64(BlockBuffer + 56, BitCountField());
    CompressFinalBlock();
}

namespace {

// The Boolean functions, written for the shortest path from the register computed last (x, the
// one the previous step produced) to the next sum.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// Parity of the three words, used in the third round of both digests.
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
// Used only by the fourth round of MD5.
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// MD4's majority and MD5's G as sums of two terms that never share a set bit: the term without x
// is added while x is still being computed, so only one AND stands between x and the sum.
// Each returns sum + G(x, y, z).
inline uint32_t AddG4(uint32_t sum, uint32_t x, uint32_t y, uint32_t z) {
    // Where y and z agree, the first term gives their common bit and the second is 0; where they
    // differ, the first is 0 and the second gives x. No bit position is set in both, so the
    // additions carry nothing between the terms and equal an OR.
    return sum + (y & z) + (x & (y ^ z));
}
// Picks x where z is 1 and y where z is 0; a bit of z cannot do both, so the terms never overlap.
inline uint32_t AddG5(uint32_t sum, uint32_t x, uint32_t y, uint32_t z) { return sum + (y & ~z) + (x & z); }

}  // namespace

// Message words are read from the block where a step needs them (an operand of its addition), not
// copied to a local array first.
#define X(k) load_le32(blocks + 4 * (k))

// MD4: three rounds of 16 steps for each block. A count of 0 leaves the state as it was.
void THash_MD4::CompressBlocks(const uint8_t* blocks, size_t count) {
    // The state lives in locals for the whole run of blocks; ChainState is out of date until the
    // loop has ended.
    uint32_t a0 = ChainState[0], b0 = ChainState[1], c0 = ChainState[2], d0 = ChainState[3];
    for (; count > 0; --count, blocks += kBlockSize) {
        uint32_t a = a0, b = b0, c = c0, d = d0;
// The macro parameters stand for roles, not for the variables of the same names. Each call rotates
// the roles (a b c d, d a b c, c d a b, b c d a) instead of moving values, so four steps update
// each register once.
#define R1(a, b, c, d, k, s) a = rotl32(a + X(k) + F(b, c, d), s)
#define R2(a, b, c, d, k, s) a = rotl32(AddG4(a + X(k) + 0x5A827999u, b, c, d), s)
#define R3(a, b, c, d, k, s) a = rotl32(a + X(k) + 0x6ED9EBA1u + H(b, c, d), s)
        // Round 1 takes the message words in order.
        R1(a, b, c, d, 0, 3);
        R1(d, a, b, c, 1, 7);
        R1(c, d, a, b, 2, 11);
        R1(b, c, d, a, 3, 19);
        R1(a, b, c, d, 4, 3);
        R1(d, a, b, c, 5, 7);
        R1(c, d, a, b, 6, 11);
        R1(b, c, d, a, 7, 19);
        R1(a, b, c, d, 8, 3);
        R1(d, a, b, c, 9, 7);
        R1(c, d, a, b, 10, 11);
        R1(b, c, d, a, 11, 19);
        R1(a, b, c, d, 12, 3);
        R1(d, a, b, c, 13, 7);
        R1(c, d, a, b, 14, 11);
        R1(b, c, d, a, 15, 19);
        // Round 2 takes them in columns of a four by four table: 0, 4, 8, 12, then 1, 5, 9, 13.
        R2(a, b, c, d, 0, 3);
        R2(d, a, b, c, 4, 5);
        R2(c, d, a, b, 8, 9);
        R2(b, c, d, a, 12, 13);
        R2(a, b, c, d, 1, 3);
        R2(d, a, b, c, 5, 5);
        R2(c, d, a, b, 9, 9);
        R2(b, c, d, a, 13, 13);
        R2(a, b, c, d, 2, 3);
        R2(d, a, b, c, 6, 5);
        R2(c, d, a, b, 10, 9);
        R2(b, c, d, a, 14, 13);
        R2(a, b, c, d, 3, 3);
        R2(d, a, b, c, 7, 5);
        R2(c, d, a, b, 11, 9);
        R2(b, c, d, a, 15, 13);
        // Round 3 takes them in the order of their bit-reversed 4-bit indexes: step 1 (0001) reads
        // word 8 (1000), step 2 reads word 4.
        R3(a, b, c, d, 0, 3);
        R3(d, a, b, c, 8, 9);
        R3(c, d, a, b, 4, 11);
        R3(b, c, d, a, 12, 15);
        R3(a, b, c, d, 2, 3);
        R3(d, a, b, c, 10, 9);
        R3(c, d, a, b, 6, 11);
        R3(b, c, d, a, 14, 15);
        R3(a, b, c, d, 1, 3);
        R3(d, a, b, c, 9, 9);
        R3(c, d, a, b, 5, 11);
        R3(b, c, d, a, 13, 15);
        R3(a, b, c, d, 3, 3);
        R3(d, a, b, c, 11, 9);
        R3(c, d, a, b, 7, 11);
        R3(b, c, d, a, 15, 15);
#undef R1
#undef R2
#undef R3
        // Adding the state from before the block is what keeps the steps from being run backwards;
        // the sums wrap modulo 2^32.
        a0 += a;
        b0 += b;
        c0 += c;
        d0 += d;
    }
    ChainState[0] = a0;
    ChainState[1] = b0;
    ChainState[2] = c0;
    ChainState[3] = d0;
}

// MD5: the same frame as MD4, with four rounds, a constant of its own for each step, and the
// previous register added after the rotation.
void THash_MD5::CompressBlocks(const uint8_t* blocks, size_t count) {
    uint32_t a0 = ChainState[0], b0 = ChainState[1], c0 = ChainState[2], d0 = ChainState[3];
    for (; count > 0; --count, blocks += kBlockSize) {
        uint32_t a = a0, b = b0, c = c0, d = d0;
// The round function is a macro argument here; round 2 needs G5 because AddG5 takes the running
// sum as well.
#define S(f, a, b, c, d, k, s, t) a = b + rotl32(a + X(k) + t + f(b, c, d), s)
#define G5(a, b, c, d, k, s, t) a = b + rotl32(AddG5(a + X(k) + t, b, c, d), s)
        S(F, a, b, c, d, 0, 7, 0xD76AA478u);
        S(F, d, a, b, c, 1, 12, 0xE8C7B756u);
        S(F, c, d, a, b, 2, 17, 0x242070DBu);
        S(F, b, c, d, a, 3, 22, 0xC1BDCEEEu);
        S(F, a, b, c, d, 4, 7, 0xF57C0FAFu);
        S(F, d, a, b, c, 5, 12, 0x4787C62Au);
        S(F, c, d, a, b, 6, 17, 0xA8304613u);
        S(F, b, c, d, a, 7, 22, 0xFD469501u);
        S(F, a, b, c, d, 8, 7, 0x698098D8u);
        S(F, d, a, b, c, 9, 12, 0x8B44F7AFu);
        S(F, c, d, a, b, 10, 17, 0xFFFF5BB1u);
        S(F, b, c, d, a, 11, 22, 0x895CD7BEu);
        S(F, a, b, c, d, 12, 7, 0x6B901122u);
        S(F, d, a, b, c, 13, 12, 0xFD987193u);
        S(F, c, d, a, b, 14, 17, 0xA679438Eu);
        S(F, b, c, d, a, 15, 22, 0x49B40821u);
        // Step i of this round, counted from 0, reads word (1 + 5i) mod 16: step 3 gives 16 mod
        // 16, word 0.
        G5(a, b, c, d, 1, 5, 0xF61E2562u);
        G5(d, a, b, c, 6, 9, 0xC040B340u);
        G5(c, d, a, b, 11, 14, 0x265E5A51u);
        G5(b, c, d, a, 0, 20, 0xE9B6C7AAu);
        G5(a, b, c, d, 5, 5, 0xD62F105Du);
        G5(d, a, b, c, 10, 9, 0x02441453u);
        G5(c, d, a, b, 15, 14, 0xD8A1E681u);
        G5(b, c, d, a, 4, 20, 0xE7D3FBC8u);
        G5(a, b, c, d, 9, 5, 0x21E1CDE6u);
        G5(d, a, b, c, 14, 9, 0xC33707D6u);
        G5(c, d, a, b, 3, 14, 0xF4D50D87u);
        G5(b, c, d, a, 8, 20, 0x455A14EDu);
        G5(a, b, c, d, 13, 5, 0xA9E3E905u);
        G5(d, a, b, c, 2, 9, 0xFCEFA3F8u);
        G5(c, d, a, b, 7, 14, 0x676F02D9u);
        G5(b, c, d, a, 12, 20, 0x8D2A4C8Au);
        // Word (5 + 3i) mod 16: step 4 gives 17 mod 16, word 1.
        S(H, a, b, c, d, 5, 4, 0xFFFA3942u);
        S(H, d, a, b, c, 8, 11, 0x8771F681u);
        S(H, c, d, a, b, 11, 16, 0x6D9D6122u);
        S(H, b, c, d, a, 14, 23, 0xFDE5380Cu);
        S(H, a, b, c, d, 1, 4, 0xA4BEEA44u);
        S(H, d, a, b, c, 4, 11, 0x4BDECFA9u);
        S(H, c, d, a, b, 7, 16, 0xF6BB4B60u);
        S(H, b, c, d, a, 10, 23, 0xBEBFBC70u);
        S(H, a, b, c, d, 13, 4, 0x289B7EC6u);
        S(H, d, a, b, c, 0, 11, 0xEAA127FAu);
        S(H, c, d, a, b, 3, 16, 0xD4EF3085u);
        S(H, b, c, d, a, 6, 23, 0x04881D05u);
        S(H, a, b, c, d, 9, 4, 0xD9D4D039u);
        S(H, d, a, b, c, 12, 11, 0xE6DB99E5u);
        S(H, c, d, a, b, 15, 16, 0x1FA27CF8u);
        S(H, b, c, d, a, 2, 23, 0xC4AC5665u);
        // Word 7i mod 16: step 3 gives 21 mod 16, word 5.
        S(I, a, b, c, d, 0, 6, 0xF4292244u);
        S(I, d, a, b, c, 7, 10, 0x432AFF97u);
        S(I, c, d, a, b, 14, 15, 0xAB9423A7u);
        S(I, b, c, d, a, 5, 21, 0xFC93A039u);
        S(I, a, b, c, d, 12, 6, 0x655B59C3u);
        S(I, d, a, b, c, 3, 10, 0x8F0CCC92u);
        S(I, c, d, a, b, 10, 15, 0xFFEFF47Du);
        S(I, b, c, d, a, 1, 21, 0x85845DD1u);
        S(I, a, b, c, d, 8, 6, 0x6FA87E4Fu);
        S(I, d, a, b, c, 15, 10, 0xFE2CE6E0u);
        S(I, c, d, a, b, 6, 15, 0xA3014314u);
        S(I, b, c, d, a, 13, 21, 0x4E0811A1u);
        S(I, a, b, c, d, 4, 6, 0xF7537E82u);
        S(I, d, a, b, c, 11, 10, 0xBD3AF235u);
        S(I, c, d, a, b, 2, 15, 0x2AD7D2BBu);
        S(I, b, c, d, a, 9, 21, 0xEB86D391u);
#undef S
#undef G5
        a0 += a;
        b0 += b;
        c0 += c;
        d0 += d;
    }
    ChainState[0] = a0;
    ChainState[1] = b0;
    ChainState[2] = c0;
    ChainState[3] = d0;
}

#undef X

}  // namespace quandrel
