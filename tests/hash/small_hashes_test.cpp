// Snefru, Square, Sapphire II and the simple checksums beyond their vectors: the published tables
// and cipher, the last-block layouts (including the sign-widened length from 256 MiB on), the
// split-dependent digests of Square and XOR-32, and the CRCs against their catalogue values and zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hash/checksums.h"
#include "hash/formats.h"
#include "hash/sapphire.h"
#include "hash/snefru.h"
#include "hash/snefru_tables.h"
#include "hash/square.h"
#include "hash/square_tables.h"
#include "test_support.h"
#include "vector_file.h"

using namespace quandrel;

namespace {

std::string Digest(const THash& hash) {
    return std::string(reinterpret_cast<const char*>(hash.DigestBytes()), hash.DigestSize());
}

// Reset, one Update per piece, Finish; the raw digest.
std::string HashPieces(THash& hash, const std::vector<std::string>& pieces) {
    hash.Reset();
    for (const std::string& piece : pieces) {
        hash.Update(piece.data(), static_cast<int32_t>(piece.size()));
    }
    hash.Finish();
    return Digest(hash);
}

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

uint32_t LittleEndianValue(const std::string& bytes) {
    uint32_t v = 0;
    for (size_t i = bytes.size(); i-- > 0;) {
        v = v << 8 | static_cast<uint8_t>(bytes[i]);
    }
    return v;
}

// ---- Tables ----

TEST(SmallHashTables, SnefruSboxesAsPublished) {
    EXPECT_EQ(SnefruSboxes[0][0], 0x64F9001Bu);
    EXPECT_EQ(SnefruSboxes[0][1], 0xFEDDCDF6u);
    EXPECT_EQ(SnefruSboxes[0][2], 0x7C8FF1E2u);
    EXPECT_EQ(SnefruSboxes[1][0], 0x074A1D09u);
    EXPECT_EQ(SnefruSboxes[15][0], 0x519AA8B5u);
    EXPECT_EQ(SnefruSboxes[15][255], 0x4D87253Cu);
    // Guards the whole literal table against edits since it was generated.
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(SnefruSboxes), sizeof SnefruSboxes),
              kSnefruSboxesCrc32);
}

// S[x] = A * x^-1 XOR B1 in GF(2^8) modulo 0x1F5, 0^-1 = 0; output bit 7 - t of A is the parity of
// x^-1 AND row t.
TEST(SmallHashTables, SquareSboxFollowsItsDefinition) {
    auto multiply = [](unsigned a, unsigned b) {
        unsigned product = 0;
        for (; b != 0; b >>= 1, a <<= 1) {
            if (a & 0x100) {
                a ^= 0x1F5;
            }
            if (b & 1) {
                product ^= a;
            }
        }
        return product & 0xFF;
    };
    const unsigned rows[8] = {0xD6, 0x7B, 0x3D, 0x1F, 0x0F, 0x05, 0x03, 0x01};
    for (unsigned x = 0; x < 256; ++x) {
        unsigned inverse = 0;
        for (unsigned y = 1; y < 256 && x != 0; ++y) {
            if (multiply(x, y) == 1) {
                inverse = y;
                break;
            }
        }
        unsigned s = 0;
        for (int t = 0; t < 8; ++t) {
            s |= static_cast<unsigned>(__builtin_parity(inverse & rows[t])) << (7 - t);
        }
        EXPECT_EQ(SquareS[x], s ^ 0xB1) << "S[" << x << "]";
    }
}

TEST(SmallHashTables, CrcCheckEntries) {
    EXPECT_EQ(THash_CRC32::Table[1], 0x77073096u);
    EXPECT_EQ(THash_CRC32::Table[128], 0xEDB88320u);
    EXPECT_EQ(THash_CRC32::Table[255], 0x2D02EF8Du);
    EXPECT_EQ(Thash_CRC16_Standard::Table[1], 0xC0C1);
    EXPECT_EQ(Thash_CRC16_Standard::Table[128], 0xA001);
    EXPECT_EQ(Thash_CRC16_Standard::Table[255], 0x4040);
    EXPECT_EQ(THash_CRC16_CCITT::Table[1], 0x1021);
    EXPECT_EQ(THash_CRC16_CCITT::Table[128], 0x9188);
    EXPECT_EQ(THash_CRC16_CCITT::Table[255], 0x1EF0);
}

// ---- Snefru ----

// Digest bytes of Snefru are the start of the work block, which holds the chaining value between
// blocks; feeding whole blocks and reading it gives the chaining value after exactly those blocks.
std::string SnefruChainAfter(const std::string& blocks) {
    THash_Snefru hash;
    hash.Reset();
    hash.Update(blocks.data(), static_cast<int32_t>(blocks.size()));
    return Digest(hash);
}

struct LastBlockCase {
    int32_t StartCount;  // the byte counter before the message (a multiple of the block size)
    size_t Length;       // message bytes fed after it
    size_t Blocks;       // compressions in all
    const char* LengthField;
};

// The tail shares its block with the length when bytes 24..31 are free; otherwise a zero-filled
// block and a block of 24 zeros and the length follow. The length is the sign-widened bit count.
TEST(Snefru, LastBlockLayout) {
    const LastBlockCase cases[] = {
        {0, 0, 1, "0000000000000000"},           {0, 23, 1, "B800000000000000"},
        {0, 24, 2, "C000000000000000"},          {0, 31, 2, "F800000000000000"},
        {0, 32, 2, "0001000000000000"},          {0, 50, 2, "9001000000000000"},
        {0x0FFFFFE0, 3, 1, "18FFFF7F00000000"},  {0x10000000, 0, 1, "00000080FFFFFFFF"},
        {0x10000000, 30, 2, "F0000080FFFFFFFF"},
    };
    for (const LastBlockCase& c : cases) {
        const std::string message = RandomBytes(c.Length, static_cast<unsigned>(c.Length));
        THash_Snefru hash;
        hash.Reset();
        hash.SetByteCountForTest(c.StartCount);
        hash.Update(message.data(), static_cast<int32_t>(message.size()));
        hash.Finish();

        std::string blocks = message;
        blocks.append(c.Blocks * 32 - 8 - message.size(), '\0');
        blocks += HexToBytes(c.LengthField);
        EXPECT_EQ(BytesToHex(Digest(hash)), BytesToHex(SnefruChainAfter(blocks)))
            << "start " << c.StartCount << ", length " << c.Length;
    }
}

// ---- Square ----

TEST(Square, CipherAlone) {
    uint8_t key[16], block[16];
    for (int i = 0; i < 16; ++i) {
        key[i] = block[i] = static_cast<uint8_t>(i);
    }
    THash_Square::Encrypt(key, block, block);
    EXPECT_EQ(BytesToHex(std::string(reinterpret_cast<char*>(block), 16)),
              "7C3491D94994E70F0EC2E7A5CCB5A14F");
}

// The last block holds the tail, 0x80 and zeros; when the tail reaches byte 8 it is compressed
// alone and the length goes into a zero block. Each compression feeds forward the block's own
// first four bytes, since the finishing compresses the block buffer.
TEST(Square, LastBlockLayout) {
    const LastBlockCase cases[] = {
        {0, 0, 1, "0000000000000000"},          {0, 7, 1, "3800000000000000"},
        {0, 8, 2, "4000000000000000"},          {0, 15, 2, "7800000000000000"},
        {0x10000000, 0, 1, "00000080FFFFFFFF"}, {0x10000000, 8, 2, "40000080FFFFFFFF"},
    };
    for (const LastBlockCase& c : cases) {
        const std::string message = RandomBytes(c.Length, static_cast<unsigned>(c.Length));
        THash_Square hash;
        hash.Reset();
        hash.SetByteCountForTest(c.StartCount);
        hash.Update(message.data(), static_cast<int32_t>(message.size()));
        hash.Finish();

        uint8_t chain[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                             0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
        auto compress = [&chain](const std::string& block) {
            THash_Square::Encrypt(chain, reinterpret_cast<const uint8_t*>(block.data()), chain);
            for (int j = 0; j < 4; ++j) {
                chain[4 * j] ^= static_cast<uint8_t>(block[j]);
            }
        };
        std::string block = message + '\x80';
        block.resize(16, '\0');
        if (c.Blocks == 2) {
            compress(block);
            block.assign(16, '\0');
        }
        block.replace(8, 8, HexToBytes(c.LengthField));
        compress(block);
        EXPECT_EQ(BytesToHex(Digest(hash)), BytesToHex(std::string(reinterpret_cast<char*>(chain), 16)))
            << "start " << c.StartCount << ", length " << c.Length;
    }
}

// Whole blocks taken from the caller's data feed forward the buffer, not themselves, so only
// pieces of multiples of 16 bytes (the last excepted) keep the digest of the whole input.
TEST(Square, DigestDependsOnTheSplit) {
    const std::string data = RandomBytes(10000, 1);
    const std::string first = data.substr(0, 1000);
    THash_Square hash;
    const std::string whole = HashPieces(hash, {first});
    EXPECT_NE(HashPieces(hash, {first.substr(0, 20), first.substr(20)}), whole);
    EXPECT_EQ(HashPieces(hash, {first.substr(0, 16), first.substr(16, 160), first.substr(176, 816),
                                first.substr(992)}),
              whole);

    TempFile file(data);
    EXPECT_EQ(ClassOf<THash_Square>().HashFile(file.Path(), FormatHex),
              ClassOf<THash_Square>().HashText(data, FormatHex));
}

// ---- Sapphire II ----

TEST(Sapphire, StateAfterOneByteStep) {
    THash_Sapphire320 hash;
    hash.Reset();
    hash.Update("a", 1);
    EXPECT_EQ(hash.Rotor, 2);
    EXPECT_EQ(hash.Ratchet, 1);
    EXPECT_EQ(hash.Avalanche, 0x10);
    EXPECT_EQ(hash.LastPlain, 0x61);
    EXPECT_EQ(hash.LastCipher, 0x98);
}

// ---- XOR-32 ----

uint32_t Xor32OfText(const std::string& text) {
    return LittleEndianValue(ClassOf<THash_XOR32>().HashText(text, FormatCopy));
}

// A piece of one byte takes the byte after it in the caller's buffer as its high half; longer odd
// pieces take their own second byte. Nothing is read past the piece (exact-size heap buffers).
TEST(Xor32, OddPiecesReadOnlyTheirOwnBytes) {
    struct Case {
        std::vector<uint8_t> Bytes;
        uint8_t Following;
        uint32_t Expected;
    };
    const Case cases[] = {
        {{0x61}, 0x00, 0x00000061},
        {{0x61}, 0x12, 0x00001261},
        {{0x01, 0x02, 0x03}, 0xFF, 0x00004322},  // 0201, rotated by 5: 4020, XOR 0302
    };
    for (const Case& c : cases) {
        auto buffer = std::make_unique<uint8_t[]>(c.Bytes.size());
        std::copy(c.Bytes.begin(), c.Bytes.end(), buffer.get());
        THash_XOR32 hash;
        hash.Reset();
        hash.Update(buffer.get(), static_cast<int32_t>(c.Bytes.size()), c.Following);
        hash.Finish();
        EXPECT_EQ(LittleEndianValue(Digest(hash)), c.Expected);
    }
}

// The file's last piece of one byte is combined with the byte at position 1 of the piece buffer,
// still there from the first 4096-byte piece.
TEST(Xor32, FileOf4097BytesCombinesLastByteWithByteOne) {
    const std::string data = RandomBytes(4097, 7);
    const uint32_t expected = Xor32OfText(data.substr(0, 4096)) ^
                              (static_cast<uint8_t>(data[4096]) | static_cast<uint8_t>(data[1]) << 8);
    TempFile file(data);
    EXPECT_EQ(LittleEndianValue(ClassOf<THash_XOR32>().HashFile(file.Path(), FormatCopy)), expected);
    EXPECT_NE(Xor32OfText(data), expected);
}

TEST(Xor32, TextAndFileAgreeUpTo4096Bytes) {
    for (size_t n : {1, 2, 3, 4095, 4096}) {
        const std::string data = RandomBytes(n, static_cast<unsigned>(n));
        TempFile file(data);
        EXPECT_EQ(ClassOf<THash_XOR32>().HashFile(file.Path(), FormatHex),
                  ClassOf<THash_XOR32>().HashText(data, FormatHex))
            << n << " bytes";
    }
}

// ---- CRCs ----

TEST(Crc, CatalogueCheckValues) {
    struct Case {
        THashClass Class;
        std::string Input;
        uint32_t Expected;
    };
    const Case cases[] = {
        {&ClassOf<THash_CRC32>(), "123456789", 0xCBF43926},                           // CRC-32/ISO-HDLC
        {&ClassOf<Thash_CRC16_Standard>(), "123456789", 0xBB3D},                      // CRC-16/ARC
        {&ClassOf<THash_CRC16_CCITT>(), "123456789" + std::string(2, '\0'), 0xE5CC},  // CRC-16/AUG-CCITT
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LittleEndianValue(c.Class->HashText(c.Input, FormatCopy)), c.Expected)
            << c.Class->ClassName;
    }
}

TEST(Crc, Crc32MatchesZlib) {
    std::mt19937 random(3);
    THash_CRC32 hash;
    for (int trial = 0; trial < 40; ++trial) {
        const std::string data = RandomBytes(std::uniform_int_distribution<size_t>(0, 5000)(random), trial);
        hash.Reset();
        for (size_t pos = 0; pos < data.size();) {
            size_t n = std::min(std::uniform_int_distribution<size_t>(0, 700)(random), data.size() - pos);
            hash.Update(data.data() + pos, static_cast<int32_t>(n));
            pos += n;
        }
        hash.Finish();
        const uLong expected =
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        EXPECT_EQ(LittleEndianValue(Digest(hash)), expected) << data.size() << " bytes";
    }
}

}  // namespace
