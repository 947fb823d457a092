// The length field of the 64-byte block family keeps only the low 32 bits of the bit count; that of
// the published twins (MD5, SHA-1, ...) the whole 64-bit count. Long inputs are simulated by
// starting the byte counter just before the total and feeding the last bytes; the expected digest
// is built by compressing the same blocks, with the length field written by hand, in a fresh
// object, and for MD4, MD5, SHA-1 and RIPEMD-160 also by OpenSSL with its bit counter set alike.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/md4.h>
#include <openssl/md5.h>
#include <openssl/ripemd.h>
#include <openssl/sha.h>

#include <cstring>
#include <functional>
#include <string>

#include "hash/formats.h"
#include "hash/md4.h"
#include "hash/sha.h"
#include "hash/standard_digests.h"
#include "vector_file.h"

using namespace quandrel;

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

// The blocks that the tail completes: the zeros Reset left in the buffer, then the tail.
std::string TailBlock(const std::string& tail) {
    return std::string((64 - tail.size() % 64) % 64, '\0') + tail;
}

// The final block for a whole number of blocks: the marker, zeros, and a 64-bit length field.
std::string FinalBlock(uint64_t bitCount, bool bigEndian, uint8_t marker = 0x80) {
    std::string block(64, '\0');
    block[0] = static_cast<char>(marker);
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

constexpr int64_t kGiB = int64_t{1} << 30;

struct PublishedCase {
    const char* Type;
    const HashClass* Class;
    bool BigEndian;
    uint8_t Marker;
};

const PublishedCase kPublished[] = {
    {"MD4", &ClassOf<THash_StandardMD4>(), false, 0x80},
    {"MD5", &ClassOf<THash_StandardMD5>(), false, 0x80},
    {"SHA-1", &ClassOf<THash_StandardSHA1>(), true, 0x80},
    {"RIPEMD-128", &ClassOf<THash_StandardRipeMD128>(), false, 0x80},
    {"RIPEMD-160", &ClassOf<THash_StandardRipeMD160>(), false, 0x80},
    {"RIPEMD-256", &ClassOf<THash_StandardRipeMD256>(), false, 0x80},
    {"RIPEMD-320", &ClassOf<THash_StandardRipeMD320>(), false, 0x80},
    {"Tiger-192", &ClassOf<THash_StandardTiger>(), false, 0x01},
};

TEST(LengthField, PublishedTwinsCarryTheWholeBitCount) {
    struct Size {
        int64_t Total;  // a multiple of 64
        size_t Tail;    // bytes fed after the counter was set
    } sizes[] = {
        {64, 10},
        {512 * kMiB, 10},
        {4 * kGiB + 64, 10},
        // The counter passes 2^32 inside the last Update: the wrap is counted there.
        {4 * kGiB + 64, 100},
        {(int64_t{1} << 40) + 64, 10},
    };
    std::string tail;
    for (int i = 0; i < 100; ++i) {
        tail += static_cast<char>('a' + i % 26);
    }
    for (const PublishedCase& c : kPublished) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(c.Type) + " at " + std::to_string(size.Total) + " bytes");
            const std::string fed = tail.substr(0, size.Tail);
            auto hash = c.Class->Create();
            hash->Reset();
            hash->SetByteCount64ForTest(size.Total - static_cast<int64_t>(fed.size()));
            hash->Update(fed.data(), static_cast<int32_t>(fed.size()));
            hash->Finish();
            const std::string got(reinterpret_cast<const char*>(hash->DigestBytes()), c.Class->DigestSize);

            const uint64_t bits = static_cast<uint64_t>(size.Total) * 8;
            const std::string blocks = TailBlock(fed);
            EXPECT_EQ(BytesToHex(got),
                      BytesToHex(DigestOfBlocks(*c.Class, blocks + FinalBlock(bits, c.BigEndian, c.Marker),
                                                c.BigEndian)));
            if (bits >> 32) {
                EXPECT_NE(got, DigestOfBlocks(*c.Class,
                                              blocks + FinalBlock(bits & 0xFFFFFFFFu, c.BigEndian, c.Marker),
                                              c.BigEndian));
            }
        }
    }
}

// OpenSSL's digest of `tail` after `before` bytes, its bit counter set as if it had read them
// (the chaining state stays the initial one, as in the objects above). With `low32` the high half
// of the counter is dropped, as the first 28 types do.
template <class Ctx>
std::string OpensslAfter(int (*init)(Ctx*), int (*update)(Ctx*, const void*, size_t),
                         int (*final)(unsigned char*, Ctx*), size_t digestSize, int64_t before,
                         const std::string& tail, bool low32) {
    Ctx ctx;
    init(&ctx);
    const uint64_t bits = static_cast<uint64_t>(before) * 8;
    ctx.Nl = static_cast<uint32_t>(bits);
    ctx.Nh = low32 ? 0 : static_cast<uint32_t>(bits >> 32);
    update(&ctx, tail.data(), tail.size());
    std::string digest(digestSize, '\0');
    final(reinterpret_cast<unsigned char*>(digest.data()), &ctx);
    return digest;
}

// The sizes of the files the sums command line is compared at, from 4 GiB + 17 bytes on only here:
// each type against OpenSSL, the published twin with the whole count and the first 28's type with
// its low 32 bits.
TEST(LengthField, PublishedAndFirstTypesAgainstOpensslAroundTheThresholds) {
    struct Peer {
        const HashClass* Published;
        const HashClass* First;
        std::function<std::string(int64_t, const std::string&, bool)> Digest;
    };
    const Peer peers[] = {
        {&ClassOf<THash_StandardMD4>(), &ClassOf<THash_MD4>(),
         [](int64_t before, const std::string& tail, bool low32) {
             return OpensslAfter<MD4_CTX>(MD4_Init, MD4_Update, MD4_Final, 16, before, tail, low32);
         }},
        {&ClassOf<THash_StandardMD5>(), &ClassOf<THash_MD5>(),
         [](int64_t before, const std::string& tail, bool low32) {
             return OpensslAfter<MD5_CTX>(MD5_Init, MD5_Update, MD5_Final, 16, before, tail, low32);
         }},
        {&ClassOf<THash_StandardSHA1>(), &ClassOf<THash_SHA1>(),
         [](int64_t before, const std::string& tail, bool low32) {
             return OpensslAfter<SHA_CTX>(SHA1_Init, SHA1_Update, SHA1_Final, 20, before, tail, low32);
         }},
        {&ClassOf<THash_StandardRipeMD160>(), &ClassOf<THash_RipeMD160>(),
         [](int64_t before, const std::string& tail, bool low32) {
             return OpensslAfter<RIPEMD160_CTX>(RIPEMD160_Init, RIPEMD160_Update, RIPEMD160_Final, 20, before,
                                                tail, low32);
         }},
    };
    // Whole blocks before the tail, so that the state both start from is the initial one.
    const struct {
        int64_t Before;
        size_t Tail;
    } sizes[] = {{0, 0}, {0, 1}, {511 * kMiB, 0}, {512 * kMiB, 1}, {4 * kGiB, 17}, {4 * kGiB - 64, 81}};
    const std::string bytes(100, 'q');
    for (const Peer& peer : peers) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(peer.Published->ClassName) + " at " + std::to_string(size.Before) +
                         " + " + std::to_string(size.Tail));
            const std::string tail = bytes.substr(0, size.Tail);
            // OpenSSL carries into the high half within its Update; where the last bytes cross a
            // multiple of 512 MiB only the published twin is compared (the first types' field is
            // checked against hand-built blocks above).
            const bool crosses =
                (static_cast<uint64_t>(size.Before) * 8) >> 32 !=
                (static_cast<uint64_t>(size.Before + static_cast<int64_t>(size.Tail)) * 8) >> 32;
            for (const HashClass* cls : {peer.Published, peer.First}) {
                if (cls == peer.First && crosses) {
                    continue;
                }
                auto hash = cls->Create();
                hash->Reset();
                hash->SetByteCount64ForTest(size.Before);
                hash->Update(tail.data(), static_cast<int32_t>(tail.size()));
                hash->Finish();
                const std::string got(reinterpret_cast<const char*>(hash->DigestBytes()), cls->DigestSize);
                EXPECT_EQ(BytesToHex(got), BytesToHex(peer.Digest(size.Before, tail, cls == peer.First)))
                    << cls->ClassName;
            }
        }
    }
}

}  // namespace
