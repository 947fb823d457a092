#include "hash/square.h"

#include "hash/block_buffer.h"
#include "hash/square_tables.h"

namespace quandrel {

namespace {

using Words = uint32_t[4];

// 2x in GF(2^8) modulo 0x1F5 for the four bytes of w at once.
constexpr uint32_t Times2(uint32_t w) { return ((w & 0x7F7F7F7F) << 1) ^ (((w >> 7) & 0x01010101) * 0xF5); }

// Theta on one word: byte j becomes 2 b[j] + 3 b[j+1] + b[j+2] + b[j+3] (indexes modulo 4), written
// as 2 (b[j] + b[j+1]) + (the sum of all four) + b[j]; the same as the M-table form, without look-ups.
constexpr uint32_t Theta(uint32_t w) {
    const uint32_t pairs = w ^ rotr32(w, 8);
    return Times2(pairs) ^ pairs ^ rotr32(pairs, 16) ^ w;
}

// One step of the key schedule: round key t from round key t - 1 with the constant of round t.
[[gnu::always_inline]] inline void NextKey(Words& k, uint32_t constant) {
    k[0] ^= rotr32(k[3], 8) ^ constant;
    k[1] ^= k[0];
    k[2] ^= k[1];
    k[3] ^= k[2];
}

// Byte j of each of the four words, through S-box and diffusion in one look-up per byte.
[[gnu::always_inline]] inline uint32_t RoundColumn(const Words& s, int j) {
    const int shift = 8 * j;
    return SquareTe[0][(s[0] >> shift) & 0xFF] ^ SquareTe[1][(s[1] >> shift) & 0xFF] ^
           SquareTe[2][(s[2] >> shift) & 0xFF] ^ SquareTe[3][(s[3] >> shift) & 0xFF];
}

[[gnu::always_inline]] inline uint32_t LastColumn(const Words& s, int j) {
    const int shift = 8 * j;
    return uint32_t{SquareS[(s[0] >> shift) & 0xFF]} | uint32_t{SquareS[(s[1] >> shift) & 0xFF]} << 8 |
           uint32_t{SquareS[(s[2] >> shift) & 0xFF]} << 16 | uint32_t{SquareS[(s[3] >> shift) & 0xFF]} << 24;
}

// Square encryption of the words p under the key words k, into c. The table rounds take the round
// keys 0..7 with theta applied. Theta is linear and commutes with the byte rotation of the key
// schedule, so those keys follow the key schedule themselves, with theta of its constants: theta is
// computed once per block, for round key 0. Round key 8 comes from the plain schedule.
[[gnu::always_inline]] inline void EncryptWords(const Words& k, const Words& p, Words& c) {
    Words key = {k[0], k[1], k[2], k[3]};
    Words thetaKey = {Theta(k[0]), Theta(k[1]), Theta(k[2]), Theta(k[3])};
    Words s = {p[0] ^ thetaKey[0], p[1] ^ thetaKey[1], p[2] ^ thetaKey[2], p[3] ^ thetaKey[3]};
#pragma GCC unroll 7
    for (int round = 1; round <= 7; ++round) {
        const uint32_t constant = 1u << (round - 1);
        NextKey(key, constant);
        NextKey(thetaKey, Theta(constant));
        const uint32_t n0 = RoundColumn(s, 0) ^ thetaKey[0], n1 = RoundColumn(s, 1) ^ thetaKey[1];
        const uint32_t n2 = RoundColumn(s, 2) ^ thetaKey[2], n3 = RoundColumn(s, 3) ^ thetaKey[3];
        s[0] = n0, s[1] = n1, s[2] = n2, s[3] = n3;
    }
    NextKey(key, 1u << 7);
    for (int j = 0; j < 4; ++j) {
        c[j] = LastColumn(s, j) ^ key[j];
    }
}

}  // namespace

void THash_Square::Encrypt(const uint8_t* key, const uint8_t* block, uint8_t* out) {
    Words k = {load_le32(key), load_le32(key + 4), load_le32(key + 8), load_le32(key + 12)};
    Words p = {load_le32(block), load_le32(block + 4), load_le32(block + 8), load_le32(block + 12)};
    Words c;
    EncryptWords(k, p, c);
    for (int j = 0; j < 4; ++j) {
        store_le32(out + 4 * j, c[j]);
    }
}

void THash_Square::Reset() {
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
    ChainState[0] = 0x67452301;
    ChainState[1] = 0xEFCDAB89;
    ChainState[2] = 0x98BADCFE;
    ChainState[3] = 0x10325476;
    ByteCount = 0;
}

void THash_Square::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    BufferBlocks(ByteCount, BlockBuffer, data, length,
                 [this](const uint8_t* blocks, size_t count) { CompressBlocks(blocks, count); });
}

void THash_Square::CompressBlocks(const uint8_t* blocks, size_t count) {
    // The feed-forward takes bytes 0..3 of this object's block buffer, not of the block just
    // encrypted: they coincide only when the buffer itself is compressed. A block taken straight
    // from the caller's data gets whatever the buffer holds (zeros after Reset, or an earlier
    // partial block), so the digest depends on how the input was split. Stored checksums depend
    // on it. The buffer does not change during this call.
    const uint32_t feed[4] = {BlockBuffer[0], BlockBuffer[1], BlockBuffer[2], BlockBuffer[3]};
    Words chain = {ChainState[0], ChainState[1], ChainState[2], ChainState[3]};
    for (; count > 0; --count, blocks += kBlockSize) {
        Words p = {load_le32(blocks), load_le32(blocks + 4), load_le32(blocks + 8), load_le32(blocks + 12)};
        Words e;
        EncryptWords(chain, p, e);
        for (int j = 0; j < 4; ++j) {
            chain[j] = e[j] ^ feed[j];
        }
    }
    for (int j = 0; j < 4; ++j) {
        ChainState[j] = chain[j];
    }
}

void THash_Square::Finish() {
    size_t i = BufferedBytes<kBlockSize>(ByteCount);
    BlockBuffer[i] = 0x80;
    std::memset(BlockBuffer + i + 1, 0, kBlockSize - i - 1);
    // Bit 3 of the byte count set: the length does not fit behind the marker.
    if (ByteCount & 8) {
        CompressBlocks(BlockBuffer, 1);
        SecureWipe(BlockBuffer, sizeof BlockBuffer);
    }
    // The bit count as a signed 32-bit value widened to 64 bits: from 256 MiB on its upper half is
    // all ones. Stored checksums depend on it.
    store_le64(BlockBuffer + 8, SignWidenedBitCount(ByteCount));
    CompressBlocks(BlockBuffer, 1);
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
}

}  // namespace quandrel
