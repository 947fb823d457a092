#include "hash/square.h"

#include "hash/block_buffer.h"
#include "hash/square_tables.h"

namespace quandrel {

namespace {

using Words = uint32_t[4];

inline uint32_t Theta(uint32_t w) {
    return SquareM[w & 0xFF] ^ rotl32(SquareM[(w >> 8) & 0xFF], 8) ^ rotl32(SquareM[(w >> 16) & 0xFF], 16) ^
           rotl32(SquareM[w >> 24], 24);
}

// Byte j of each of the four words, through S-box and diffusion in one look-up per byte.
inline uint32_t RoundColumn(const Words& s, int j) {
    const int shift = 8 * j;
    return SquareTe[0][(s[0] >> shift) & 0xFF] ^ SquareTe[1][(s[1] >> shift) & 0xFF] ^
           SquareTe[2][(s[2] >> shift) & 0xFF] ^ SquareTe[3][(s[3] >> shift) & 0xFF];
}

inline uint32_t LastColumn(const Words& s, int j) {
    const int shift = 8 * j;
    return uint32_t{SquareS[(s[0] >> shift) & 0xFF]} | uint32_t{SquareS[(s[1] >> shift) & 0xFF]} << 8 |
           uint32_t{SquareS[(s[2] >> shift) & 0xFF]} << 16 | uint32_t{SquareS[(s[3] >> shift) & 0xFF]} << 24;
}

// Square encryption of the words p under the key words k, into c.
void EncryptWords(const Words& k, const Words& p, Words& c) {
    // Round keys R0..R8; R0..R7 are stored with theta applied, as the table rounds expect them.
    uint32_t r[9][4];
    uint32_t prev[4] = {k[0], k[1], k[2], k[3]};
    for (int t = 1; t <= 8; ++t) {
        uint32_t next[4];
        next[0] = prev[0] ^ rotr32(prev[3], 8) ^ (1u << (t - 1));
        next[1] = prev[1] ^ next[0];
        next[2] = prev[2] ^ next[1];
        next[3] = prev[3] ^ next[2];
        for (int j = 0; j < 4; ++j) {
            r[t - 1][j] = Theta(prev[j]);
            prev[j] = next[j];
        }
    }
    for (int j = 0; j < 4; ++j) {
        r[8][j] = prev[j];
    }

    uint32_t s[4] = {p[0] ^ r[0][0], p[1] ^ r[0][1], p[2] ^ r[0][2], p[3] ^ r[0][3]};
    for (int round = 1; round <= 7; ++round) {
        uint32_t n[4] = {RoundColumn(s, 0) ^ r[round][0], RoundColumn(s, 1) ^ r[round][1],
                         RoundColumn(s, 2) ^ r[round][2], RoundColumn(s, 3) ^ r[round][3]};
        s[0] = n[0], s[1] = n[1], s[2] = n[2], s[3] = n[3];
    }
    for (int j = 0; j < 4; ++j) {
        c[j] = LastColumn(s, j) ^ r[8][j];
    }
    SecureWipe(r, sizeof r);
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
    for (; count > 0; --count, blocks += kBlockSize) {
        Words p = {load_le32(blocks), load_le32(blocks + 4), load_le32(blocks + 8), load_le32(blocks + 12)};
        Words e;
        EncryptWords(ChainState, p, e);
        // The feed-forward takes bytes 0..3 of this object's block buffer, not of the block just
        // encrypted: they coincide only when the buffer itself is compressed. A block taken straight
        // from the caller's data gets whatever the buffer holds (zeros after Reset, or an earlier
        // partial block), so the digest depends on how the input was split. Stored checksums
        // depend on it.
        for (int j = 0; j < 4; ++j) {
            ChainState[j] = e[j] ^ BlockBuffer[j];
        }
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
