// The fast compressions of HAVAL, Snefru, Square and Sapphire II against plain forms of the same
// algorithms: every HAVAL path the processor supports against the portable one,
// the others (one path each, but with their chains reshaped for speed) against straightforward
// models written here, on random inputs fed in random pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hash/bytes.h"
#include "hash/cpu_features.h"
#include "hash/haval.h"
#include "hash/haval_paths.h"
#include "hash/sapphire.h"
#include "hash/snefru.h"
#include "hash/snefru_tables.h"
#include "hash/square.h"
#include "hash/square_tables.h"
#include "test_support.h"

using namespace quandrel;

namespace {

// Splits n bytes into random pieces; a piece length is rounded down to a multiple of unit (the
// last piece takes the rest).
std::vector<size_t> RandomPieces(std::mt19937& random, size_t n, size_t unit = 1) {
    std::vector<size_t> pieces;
    for (size_t pos = 0; pos < n;) {
        size_t m = std::uniform_int_distribution<size_t>(0, 700)(random) / unit * unit;
        m = std::min(m, n - pos);
        pieces.push_back(m);
        pos += m;
    }
    return pieces;
}

void Feed(THash& hash, const std::vector<uint8_t>& data, const std::vector<size_t>& pieces) {
    size_t pos = 0;
    for (size_t m : pieces) {
        hash.Update(data.data() + pos, static_cast<int32_t>(m));
        pos += m;
    }
}

// Lengths around the block boundaries and a few longer runs.
std::vector<size_t> TestLengths(std::mt19937& random) {
    std::vector<size_t> lengths = {0, 1, 31, 32, 33, 117, 118, 127, 128, 129, 255, 256, 257};
    for (int i = 0; i < 12; ++i) {
        lengths.push_back(std::uniform_int_distribution<size_t>(300, 6000)(random));
    }
    lengths.push_back(100000);
    return lengths;
}

// ---- HAVAL: every path against the portable one ----

TEST(WidePaths, EveryHavalPathMatchesThePortableOne) {
    const auto paths = HavalPaths();
    const HavalRoutines& portable = paths.back().Run;
    std::mt19937 random(2);
    for (const CpuPath<HavalRoutines>& path : paths) {
        if (!path.Usable(DetectedCpu())) {
            continue;
        }
        for (int passes = 3; passes <= 5; ++passes) {
            SCOPED_TRACE(std::string(path.Name) + ", " + std::to_string(passes) + " passes");
            for (size_t blocks : {0, 1, 2, 3, 17, 100}) {
                uint32_t start[8];
                for (uint32_t& word : start) {
                    word = static_cast<uint32_t>(random());
                }
                const std::vector<uint8_t> data = RandomBytes(random, 128 * blocks);
                uint32_t ours[8], expected[8];
                std::memcpy(ours, start, sizeof start);
                std::memcpy(expected, start, sizeof start);
                path.Run[passes - 3](ours, data.data(), blocks);
                portable[passes - 3](expected, data.data(), blocks);
                ASSERT_EQ(std::memcmp(ours, expected, sizeof ours), 0) << blocks << " blocks";
            }
        }
    }
}

template <class Haval>
std::string HavalDigest(const CpuFeatures& allowed, const std::vector<uint8_t>& data,
                        const std::vector<size_t>& pieces) {
    FeatureScope scope(allowed);
    Haval hash;
    hash.Reset();
    Feed(hash, data, pieces);
    hash.Finish();
    return std::string(reinterpret_cast<const char*>(hash.DigestBytes()), Haval::kDigestSize);
}

// Through the classes, which pick their path in Reset: the fastest path the processor offers
// against the portable one, in random pieces and through the closing block.
template <class Haval>
void ExpectHavalPathsAgree(const char* name) {
    SCOPED_TRACE(name);
    std::mt19937 random(3);
    for (size_t n : TestLengths(random)) {
        const std::vector<uint8_t> data = RandomBytes(random, n);
        const std::vector<size_t> pieces = RandomPieces(random, n);
        ASSERT_EQ(HavalDigest<Haval>(DetectedCpu(), data, pieces),
                  HavalDigest<Haval>(CpuFeatures{}, data, pieces))
            << n << " bytes";
    }
}

TEST(WidePaths, HavalClassesGiveThePortableDigest) {
    ExpectHavalPathsAgree<THash_Haval128>("Haval-128");
    ExpectHavalPathsAgree<THash_Haval160>("Haval-160");
    ExpectHavalPathsAgree<THash_Haval192>("Haval-192");
    ExpectHavalPathsAgree<THash_Haval224>("Haval-224");
    ExpectHavalPathsAgree<THash_Haval256>("Haval-256");
}

// ---- Snefru: the chain after whole blocks against a plain compression ----

// Snefru's compression step by step: 8 passes of four rounds; in each round word i's low byte
// picks an entry of box 2p + (i / 2 mod 2) that is XORed into words i - 1 and i + 1; then every
// word is rotated right by 16, 8, 16, 24. The new chain is word i XOR word 15 - i.
void PlainSnefruCompress(uint32_t (&chain)[8], const uint8_t* block) {
    uint32_t w[16];
    for (int i = 0; i < 8; ++i) {
        w[i] = chain[i];
        w[8 + i] = load_le32(block + 4 * i);
    }
    for (int pass = 0; pass < 8; ++pass) {
        for (int shift : {16, 8, 16, 24}) {
            for (int i = 0; i < 16; ++i) {
                const uint32_t v = SnefruSboxes[2 * pass + ((i / 2) & 1)][w[i] & 0xFF];
                w[(i + 15) % 16] ^= v;
                w[(i + 1) % 16] ^= v;
            }
            for (uint32_t& word : w) {
                word = rotr32(word, shift);
            }
        }
    }
    for (int i = 0; i < 8; ++i) {
        chain[i] = w[i] ^ w[15 - i];
    }
}

TEST(WidePaths, SnefruChainMatchesPlainCompression) {
    std::mt19937 random(5);
    for (size_t blocks : {1, 2, 3, 7, 40, 301}) {
        const std::vector<uint8_t> data = RandomBytes(random, 32 * blocks);
        THash_Snefru hash;
        hash.Reset();
        Feed(hash, data, RandomPieces(random, data.size()));
        uint32_t chain[8] = {};
        for (size_t i = 0; i < blocks; ++i) {
            PlainSnefruCompress(chain, data.data() + 32 * i);
        }
        // Between calls the digest bytes are the chaining value.
        ASSERT_EQ(std::memcmp(hash.DigestBytes(), chain, sizeof chain), 0) << blocks << " blocks";
    }
}

// ---- Square: the cipher and the chain against a plain cipher ----

// Square encryption with every round key computed by the key schedule and passed through theta
// (the M-table form) on its own.
void PlainSquareEncrypt(const uint32_t (&key)[4], const uint32_t (&p)[4], uint32_t (&c)[4]) {
    const auto theta = [](uint32_t w) {
        return SquareM[w & 0xFF] ^ rotl32(SquareM[(w >> 8) & 0xFF], 8) ^
               rotl32(SquareM[(w >> 16) & 0xFF], 16) ^ rotl32(SquareM[w >> 24], 24);
    };
    uint32_t k[9][4];
    std::memcpy(k[0], key, sizeof key);
    for (int t = 1; t <= 8; ++t) {
        k[t][0] = k[t - 1][0] ^ rotr32(k[t - 1][3], 8) ^ (1u << (t - 1));
        for (int j = 1; j < 4; ++j) {
            k[t][j] = k[t - 1][j] ^ k[t][j - 1];
        }
    }
    uint32_t s[4];
    for (int j = 0; j < 4; ++j) {
        s[j] = p[j] ^ theta(k[0][j]);
    }
    for (int round = 1; round <= 7; ++round) {
        uint32_t n[4];
        for (int j = 0; j < 4; ++j) {
            n[j] = theta(k[round][j]);
            for (int i = 0; i < 4; ++i) {
                n[j] ^= SquareTe[i][static_cast<uint8_t>(s[i] >> (8 * j))];
            }
        }
        std::memcpy(s, n, sizeof s);
    }
    uint32_t n[4];
    for (int j = 0; j < 4; ++j) {
        n[j] = k[8][j];
        for (int i = 0; i < 4; ++i) {
            n[j] ^= uint32_t{SquareS[static_cast<uint8_t>(s[i] >> (8 * j))]} << (8 * i);
        }
    }
    std::memcpy(s, n, sizeof s);
    std::memcpy(c, s, sizeof s);
}

TEST(WidePaths, SquareCipherMatchesPlainCipher) {
    std::mt19937 random(6);
    for (int i = 0; i < 2000; ++i) {
        const std::vector<uint8_t> key = RandomBytes(random, 16), block = RandomBytes(random, 16);
        uint8_t out[16];
        THash_Square::Encrypt(key.data(), block.data(), out);
        uint32_t k[4], p[4], c[4];
        for (int j = 0; j < 4; ++j) {
            k[j] = load_le32(key.data() + 4 * j);
            p[j] = load_le32(block.data() + 4 * j);
        }
        PlainSquareEncrypt(k, p, c);
        for (int j = 0; j < 4; ++j) {
            ASSERT_EQ(load_le32(out + 4 * j), c[j]) << "case " << i << ", word " << j;
        }
    }
}

// Whole blocks straight from the caller's data: each is encrypted under the chain, and the
// feed-forward takes the untouched (zero) block buffer.
TEST(WidePaths, SquareChainMatchesPlainCipher) {
    std::mt19937 random(7);
    for (size_t blocks : {1, 2, 5, 64, 1000}) {
        const std::vector<uint8_t> data = RandomBytes(random, 16 * blocks);
        THash_Square hash;
        hash.Reset();
        hash.Update(data.data(), static_cast<int32_t>(data.size()));
        uint32_t chain[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
        for (size_t b = 0; b < blocks; ++b) {
            uint32_t p[4];
            for (int j = 0; j < 4; ++j) {
                p[j] = load_le32(data.data() + 16 * b + 4 * j);
            }
            PlainSquareEncrypt(chain, p, chain);
        }
        ASSERT_EQ(std::memcmp(hash.DigestBytes(), chain, sizeof chain), 0) << blocks << " blocks";
    }
}

// ---- Sapphire II: the cipher state against a plain byte step ----

struct PlainSapphire {
    uint8_t Rotor = 1, Ratchet = 3, Avalanche = 5, LastPlain = 7, LastCipher = 11;
    uint8_t Cards[256];

    PlainSapphire() {
        for (int i = 0; i < 256; ++i) {
            Cards[i] = static_cast<uint8_t>(255 - i);
        }
    }

    void Step(uint8_t b) {
        Ratchet = static_cast<uint8_t>(Ratchet + Cards[Rotor]);
        ++Rotor;
        const uint8_t t = Cards[LastCipher];
        Cards[LastCipher] = Cards[Ratchet];
        Cards[Ratchet] = Cards[LastPlain];
        Cards[LastPlain] = Cards[Rotor];
        Cards[Rotor] = t;
        Avalanche = static_cast<uint8_t>(Avalanche + Cards[t]);
        const uint8_t out =
            b ^ Cards[Cards[static_cast<uint8_t>(Cards[LastPlain] + Cards[LastCipher] + Cards[Avalanche])]] ^
            Cards[static_cast<uint8_t>(Cards[Ratchet] + Cards[Rotor])];
        LastPlain = b;
        LastCipher = out;
    }
};

void ExpectSameState(const THash_Sapphire320& ours, const PlainSapphire& plain, size_t pos) {
    ASSERT_EQ(std::memcmp(ours.Cards, plain.Cards, 256), 0) << "after " << pos << " bytes";
    ASSERT_EQ(ours.Rotor, plain.Rotor) << pos;
    ASSERT_EQ(ours.Ratchet, plain.Ratchet) << pos;
    ASSERT_EQ(ours.Avalanche, plain.Avalanche) << pos;
    ASSERT_EQ(ours.LastPlain, plain.LastPlain) << pos;
    ASSERT_EQ(ours.LastCipher, plain.LastCipher) << pos;
}

TEST(WidePaths, SapphireStateMatchesPlainByteStep) {
    std::mt19937 random(8);
    // Low-entropy input as well: repeated bytes make the indexes coincide more often.
    std::vector<uint8_t> data = RandomBytes(random, 200000);
    std::fill(data.begin() + 50000, data.begin() + 60000, uint8_t{0});
    THash_Sapphire320 ours;
    ours.Reset();
    PlainSapphire plain;
    size_t pos = 0;
    for (size_t m : RandomPieces(random, data.size())) {
        ours.Update(data.data() + pos, static_cast<int32_t>(m));
        for (size_t i = 0; i < m; ++i) {
            plain.Step(data[pos + i]);
        }
        pos += m;
        ExpectSameState(ours, plain, pos);
    }
}

}  // namespace
