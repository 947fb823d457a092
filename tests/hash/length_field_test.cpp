// The length field of the 64-byte block family keeps only the low 32 bits of the bit count. Long
// inputs are simulated by starting the byte counter just before the total and feeding the last
// bytes; the expected digest is built by compressing the same two blocks, with the length field
// written by hand, in a fresh object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hash/formats.h"
#include "hash/md4.h"
#include "hash/sha.h"
#include "vector_file.h"

using namespace quandrel;

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

// The block that the tail completes: the zeros Reset left in the buffer, then the tail.
std::string TailBlock(const std::string& tail) { return std::string(64 - tail.size(), '\0') + tail; }

// The final block for a whole number of blocks: the marker, zeros, and a 64-bit length field.
std::string FinalBlock(uint64_t bitCount, bool bigEndian) {
    std::string block(64, '\0');
    block[0] = static_cast<char>(0x80);
    for (int i = 0; i < 8; ++i) {
        const int shift = bigEndian ? 8 * (7 - i) : 8 * i;
        block[56 + i] = static_cast<char>(bitCount >> shift);
    }
    return block;
}

// The digest after compressing exactly these blocks into a fresh object; the chaining words are
// read in digest order (byte-reversed for the big-endian family).
std::string DigestOfBlocks(const HashClass& cls, const std::string& blocks, bool bigEndian) {
    auto hash = cls.Create();
    hash->Reset();
    hash->Update(blocks.data(), static_cast<int32_t>(blocks.size()));  // whole blocks: no Finish
    std::string digest(reinterpret_cast<const char*>(hash->DigestBytes()), cls.DigestSize);
    if (bigEndian) {
        for (size_t i = 0; i < digest.size(); i += 4) {
            std::swap(digest[i], digest[i + 3]);
            std::swap(digest[i + 1], digest[i + 2]);
        }
    }
    return digest;
}

struct LengthCase {
    const char* Type;
    const HashClass* Class;
    bool BigEndian;
    int64_t Total;  // a multiple of 64
};

TEST(LengthField, KeepsLowThirtyTwoBitsOfBitCount) {
    const LengthCase cases[] = {
        // 64 bytes: an ordinary input, which checks the hand-built blocks themselves.
        {"MD5", &ClassOf<THash_MD5>(), false, 64},
        // 256 MiB: the top bit of the 32-bit field is set and must not spread into the high half.
        {"MD5", &ClassOf<THash_MD5>(), false, 256 * kMiB},
        // 512 MiB: the field is zero where the published algorithm writes 2^32.
        {"MD5", &ClassOf<THash_MD5>(), false, 512 * kMiB},
        {"MD5", &ClassOf<THash_MD5>(), false, 512 * kMiB + 64},
        {"MD5", &ClassOf<THash_MD5>(), false, 2048 * kMiB - 64},
        {"SHA", &ClassOf<THash_SHA>(), true, 64},
        {"SHA", &ClassOf<THash_SHA>(), true, 512 * kMiB},
        {"SHA", &ClassOf<THash_SHA>(), true, 2048 * kMiB - 64},
        {"SHA1", &ClassOf<THash_SHA1>(), true, 512 * kMiB + 64},
    };
    // Fed after the counter is set; the start of its block stays as Reset left it (zeros).
    const std::string tail = "0123456789";
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(std::string(c.Type) + " at " + std::to_string(c.Total) + " bytes");
        auto hash = c.Class->Create();
        hash->Reset();
        hash->SetByteCountForTest(static_cast<int32_t>(c.Total - static_cast<int64_t>(tail.size())));
        hash->Update(tail.data(), static_cast<int32_t>(tail.size()));
        hash->Finish();
        const std::string got(reinterpret_cast<const char*>(hash->DigestBytes()), c.Class->DigestSize);

        const uint64_t bits = static_cast<uint64_t>(c.Total) * 8;
        const std::string block = TailBlock(tail);
        const std::string wrapped =
            DigestOfBlocks(*c.Class, block + FinalBlock(bits & 0xFFFFFFFFu, c.BigEndian), c.BigEndian);
        const std::string full = DigestOfBlocks(*c.Class, block + FinalBlock(bits, c.BigEndian), c.BigEndian);
        EXPECT_EQ(BytesToHex(got), BytesToHex(wrapped));
        if (bits >> 32) {
            EXPECT_NE(got, full);
        }
        if (c.Total == 64) {
            // The counter matched the real length here: the hand-built blocks give the ordinary digest.
            EXPECT_EQ(BytesToHex(got), c.Class->HashText(block, FormatHex));
        }
    }
}

}  // namespace
