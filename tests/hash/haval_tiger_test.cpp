// HAVAL and Tiger: the final blocks they compress, and cross-checks against peer libraries
// (libmhash at run time, PHP's published HAVAL digests from a committed file).
#include <gtest/gtest.h>
#include <mhash.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "hash/bytes.h"
#include "hash/haval.h"
#include "hash/tiger.h"
#include "vector_file.h"

using namespace quandrel;

namespace {

template <size_t N>
using Block = std::array<uint8_t, N>;

template <size_t N>
void Record(std::vector<Block<N>>& log, const uint8_t* blocks, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        Block<N> block;
        std::copy_n(blocks + N * i, N, block.begin());
        log.push_back(block);
    }
}

// A HAVAL width whose compression routine also records every block it is given.
template <class Haval>
class RecordingHaval : public Haval {
public:
    static inline std::vector<Block<128>> Blocks;

    void Reset() override {
        Haval::Reset();
        s_compress = this->CompressRoutine;
        this->CompressRoutine = &Compress;
    }

private:
    static inline THash_Haval256::TCompressRoutine s_compress = nullptr;

    static void Compress(uint32_t* chainState, const uint8_t* blocks, size_t count) {
        Record(Blocks, blocks, count);
        s_compress(chainState, blocks, count);
    }
};

class RecordingTiger : public THash_Tiger {
public:
    std::vector<Block<64>> Blocks;

protected:
    void CompressBlocks(const uint8_t* blocks, size_t count) override {
        Record(Blocks, blocks, count);
        THash_Tiger::CompressBlocks(blocks, count);
    }
};

// The blocks that Finish compresses after input, the byte counter starting at startCount.
template <class Hash, class Log>
Log FinalBlocks(Hash& hash, Log& log, const std::string& input, int32_t startCount) {
    hash.Reset();
    hash.SetByteCountForTest(startCount);
    hash.Update(input.data(), static_cast<int32_t>(input.size()));
    log.clear();
    hash.Finish();
    return log;
}

template <class Haval>
std::vector<Block<128>> HavalFinalBlocks(const std::string& input, int32_t startCount) {
    RecordingHaval<Haval> hash;
    return FinalBlocks(hash, RecordingHaval<Haval>::Blocks, input, startCount);
}

std::vector<Block<64>> TigerFinalBlocks(const std::string& input, int32_t startCount) {
    RecordingTiger hash;
    return FinalBlocks(hash, hash.Blocks, input, startCount);
}

template <size_t N>
bool AllZero(const Block<N>& block, size_t from, size_t to) {
    return std::all_of(block.begin() + from, block.begin() + to, [](uint8_t b) { return b == 0; });
}

struct HavalWidth {
    const char* Name;
    std::vector<Block<128>> (*FinalBlocks)(const std::string&, int32_t);
    uint8_t Byte118;  // version 1, pass count
    uint8_t Byte119;  // digest bits / 4
};

const HavalWidth kHavalWidths[] = {
    {"Haval-128", HavalFinalBlocks<THash_Haval128>, 0x19, 32},
    {"Haval-160", HavalFinalBlocks<THash_Haval160>, 0x19, 40},
    {"Haval-192", HavalFinalBlocks<THash_Haval192>, 0x21, 48},
    {"Haval-224", HavalFinalBlocks<THash_Haval224>, 0x21, 56},
    {"Haval-256", HavalFinalBlocks<THash_Haval256>, 0x29, 64},
};

std::string RandomBytes(std::mt19937& random, size_t maxLength) {
    std::string bytes(std::uniform_int_distribution<size_t>(0, maxLength)(random), '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

// Our digest, the input fed in random pieces.
template <class Hash>
std::string Digest(const std::string& input, std::mt19937& random) {
    Hash hash;
    hash.Reset();
    for (size_t pos = 0; pos < input.size();) {
        size_t n = std::min(std::uniform_int_distribution<size_t>(0, 300)(random), input.size() - pos);
        hash.Update(input.data() + pos, static_cast<int32_t>(n));
        pos += n;
    }
    hash.Finish();
    return std::string(reinterpret_cast<const char*>(hash.DigestBytes()), Hash::kDigestSize);
}

std::string Mhash(hashid algorithm, const std::string& input) {
    MHASH context = mhash_init(algorithm);
    mhash(context, input.data(), static_cast<mutils_word32>(input.size()));
    std::string digest(mhash_get_block_size(algorithm), '\0');
    mhash_deinit(context, digest.data());
    return digest;
}

uint32_t Word(const std::string& digest, int index) {
    return load_le32(reinterpret_cast<const uint8_t*>(digest.data()) + 4 * index);
}

// Checks a digest against the published one where a single folding mask differs: every word is
// equal but `word`, which is larger by one of `differences`; returns the difference found.
uint32_t FoldingDifference(const std::string& ours, const std::string& published, int word,
                           const std::set<uint32_t>& differences) {
    EXPECT_EQ(ours.size(), published.size());
    for (int i = 0; i < static_cast<int>(ours.size() / 4); ++i) {
        if (i != word) {
            EXPECT_EQ(Word(ours, i), Word(published, i)) << "word " << i;
        }
    }
    uint32_t difference = Word(ours, word) - Word(published, word);
    EXPECT_TRUE(differences.count(difference)) << std::hex << difference;
    return difference;
}

// Bits 28 and 31 of H8 are dropped from H5 (added there after a shift right by 12).
const std::set<uint32_t> kHaval160Differences = {0, 0u - 0x10000, 0u - 0x80000, 0u - 0x90000};
// Bit 5 of H8 is also added to H1 (after a rotation right by 26).
const std::set<uint32_t> kHaval192Differences = {0, 0x800};

TEST(Haval, FinalBlocksCarryMarkerTrailerAndLength) {
    const std::string input117(117, 'q'), input118(118, 'q');
    for (const HavalWidth& width : kHavalWidths) {
        SCOPED_TRACE(width.Name);

        auto blocks = width.FinalBlocks(input117, 0);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0][116], 'q');
        EXPECT_EQ(blocks[0][117], 0x01);
        EXPECT_EQ(blocks[0][118], width.Byte118);
        EXPECT_EQ(blocks[0][119], width.Byte119);
        EXPECT_EQ(load_le64(blocks[0].data() + 120), 117u * 8);

        blocks = width.FinalBlocks(input118, 0);
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0][117], 'q');
        EXPECT_EQ(blocks[0][118], 0x01);
        EXPECT_TRUE(AllZero(blocks[0], 119, 128));
        EXPECT_TRUE(AllZero(blocks[1], 0, 118));
        EXPECT_EQ(blocks[1][118], width.Byte118);
        EXPECT_EQ(blocks[1][119], width.Byte119);
        EXPECT_EQ(load_le64(blocks[1].data() + 120), 118u * 8);
    }
}

TEST(Haval, LengthFieldIsTheSignWidenedBitCount) {
    struct Case {
        int32_t ByteCount;
        uint64_t Field;
    };
    const Case cases[] = {
        {0x0FFFFF80, 0x000000007FFFFC00},  // just under 256 MiB: the published bit count
        {0x10000000, 0xFFFFFFFF80000000},  // 256 MiB: the sign bit of the 32-bit count spreads
        {0x1FFFFF80, 0xFFFFFFFFFFFFFC00},
        {0x20000000, 0x0000000000000000},  // 512 MiB: the 32-bit count has wrapped to 0
        {0x30000000, 0xFFFFFFFF80000000},
    };
    for (const Case& c : cases) {
        auto blocks = HavalFinalBlocks<THash_Haval256>("", c.ByteCount);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(load_le64(blocks[0].data() + 120), c.Field) << std::hex << c.ByteCount;
    }
}

TEST(Tiger, FinalBlocksCarryMarkerAndLow32BitLength) {
    struct Case {
        size_t Length;
        int32_t StartCount;
        size_t Blocks;
        uint64_t Field;
    };
    const Case cases[] = {
        {55, 0, 1, 55 * 8},
        {56, 0, 2, 56 * 8},
        {0, 0x10000000, 1, 0x80000000},  // 256 MiB: not sign-widened, unlike HAVAL
        {0, 0x20000000, 1, 0},           // 512 MiB: only the low 32 bits of the bit count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Length);
        SCOPED_TRACE(c.StartCount);
        auto blocks = TigerFinalBlocks(std::string(c.Length, 'q'), c.StartCount);
        ASSERT_EQ(blocks.size(), c.Blocks);
        const size_t marker = c.Length % 64;
        EXPECT_EQ(blocks[0][marker], 0x01);
        EXPECT_TRUE(AllZero(blocks[0], marker + 1, c.Blocks == 1 ? 56 : 64));
        if (c.Blocks == 2) {
            EXPECT_TRUE(AllZero(blocks[1], 0, 56));
        }
        EXPECT_EQ(load_le64(blocks.back().data() + 56), c.Field);
    }
}

// Haval-128 is the published 3-pass HAVAL-128; Haval-160 is the published 3-pass HAVAL-160 but
// for the bits of H8 that its folding drops.
TEST(Haval, Haval128And160AgainstMhash) {
    std::mt19937 random(128);
    std::set<uint32_t> seen;
    for (int i = 0; i < 300; ++i) {
        const std::string input = RandomBytes(random, 700);
        SCOPED_TRACE(BytesToHex(input));
        EXPECT_EQ(BytesToHex(Digest<THash_Haval128>(input, random)),
                  BytesToHex(Mhash(MHASH_HAVAL128, input)));
        seen.insert(FoldingDifference(Digest<THash_Haval160>(input, random), Mhash(MHASH_HAVAL160, input), 4,
                                      kHaval160Differences));
    }
    EXPECT_EQ(seen, kHaval160Differences);  // bits 28 and 31 are each dropped, alone and together
}

TEST(Haval, Haval160And192AgainstPublishedDigestsOfPhp) {
    std::set<uint32_t> seen160, seen192;
    for (const HashVector& v : ReadVectorFiles(QUANDREL_TEST_DATA "/hash/published")) {
        SCOPED_TRACE(v.File + ":" + std::to_string(v.Line));
        std::mt19937 random(static_cast<unsigned>(v.Line));
        if (v.TypeName == "haval160,3") {
            seen160.insert(FoldingDifference(Digest<THash_Haval160>(v.Input, random), HexToBytes(v.Expected),
                                             4, kHaval160Differences));
        } else if (v.TypeName == "haval192,4") {
            seen192.insert(FoldingDifference(Digest<THash_Haval192>(v.Input, random), HexToBytes(v.Expected),
                                             0, kHaval192Differences));
        } else {
            ADD_FAILURE() << "unexpected section " << v.TypeName;
        }
    }
    EXPECT_EQ(seen160, kHaval160Differences);
    EXPECT_EQ(seen192, kHaval192Differences);
}

// Whether one of the two right shifts by 23 of Tiger's key schedule meets a value with bit 63 set
// anywhere in the input's blocks; only then can the digest differ from the published Tiger.
// Until the first such shift, both key schedules compute the same words.
bool ShiftsMeetBit63(const std::string& input) {
    std::string padded = input + '\x01';
    padded.append((56 - padded.size() % 64 + 64) % 64, '\0');
    uint8_t length[8];
    store_le64(length, BitCount32(static_cast<int32_t>(input.size())));
    padded.append(reinterpret_cast<const char*>(length), 8);
    for (size_t offset = 0; offset < padded.size(); offset += 64) {
        uint64_t x[8];
        for (int i = 0; i < 8; ++i) {
            x[i] = load_le64(reinterpret_cast<const uint8_t*>(padded.data()) + offset + 8 * i);
        }
        for (int schedule = 0; schedule < 2; ++schedule) {
            x[0] -= x[7] ^ 0xA5A5A5A5A5A5A5A5;
            x[1] ^= x[0];
            x[2] += x[1];
            x[3] -= x[2] ^ (~x[1] << 19);
            x[4] ^= x[3];
            x[5] += x[4];
            if (~x[4] >> 63) {
                return true;
            }
            x[6] -= x[5] ^ (~x[4] >> 23);
            x[7] ^= x[6];
            x[0] += x[7];
            x[1] -= x[0] ^ (~x[7] << 19);
            x[2] ^= x[1];
            x[3] += x[2];
            if (~x[2] >> 63) {
                return true;
            }
            x[4] -= x[3] ^ (~x[2] >> 23);
            x[5] ^= x[4];
            x[6] += x[5];
            x[7] -= x[6] ^ 0x0123456789ABCDEF;
        }
    }
    return false;
}

// libmhash's published Tiger, as a byte string: it writes each 64-bit word most significant
// byte first.
std::string MhashTiger(const std::string& input) {
    std::string digest = Mhash(MHASH_TIGER, input);
    for (size_t word = 0; word < digest.size(); word += 8) {
        std::reverse(digest.begin() + word, digest.begin() + word + 8);
    }
    return digest;
}

TEST(Tiger, AgreesWithPublishedTigerExactlyWhereTheShiftsNeverMeetBit63) {
    std::mt19937 random(23);
    int agreeing = 0, differing = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string input = RandomBytes(random, 120);
        SCOPED_TRACE(BytesToHex(input));
        const std::string ours = Digest<THash_Tiger>(input, random);
        if (ShiftsMeetBit63(input)) {
            EXPECT_NE(ours, MhashTiger(input));
            ++differing;
        } else {
            EXPECT_EQ(BytesToHex(ours), BytesToHex(MhashTiger(input)));
            ++agreeing;
        }
    }
    EXPECT_GT(agreeing, 0);
    EXPECT_GT(differing, 0);
}

}  // namespace
