// The SHA-instruction path of SHA and SHA-1 and the VPCLMULQDQ paths of the CRCs, run on software
// models of their instructions (instruction_models.h) against the portable paths, so that every
// machine checks their algorithms; the tables' own tests run the real paths where the processor
// has the instructions. The models themselves are checked against each real instruction the
// processor has.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hash/checksum_kernels.h"
#include "hash/crc_fold_wide.h"
#include "hash/sha_ni_rounds.h"
#include "hash/sha_paths.h"
#include "instruction_models.h"
#include "test_support.h"

using namespace quandrel;
using instruction_models::Xmm;

namespace {

// ---- the models against the real instructions ----

using Sha = instruction_models::Sha;
using Lane = instruction_models::Vpclmul<1>;

// Copying all 16 bytes keeps the register's lowest 32 bits in W[0], the word order the comparisons
// rely on; memcpy also asks no alignment of Xmm.
Xmm FromM128(__m128i v) {
    Xmm x;
    std::memcpy(x.W, &v, 16);
    return x;
}

__m128i ToM128(const Xmm& x) {
    __m128i v;
    std::memcpy(&v, x.W, 16);
    return v;
}

// The control f is an immediate of the instruction, so it has to be a template argument. The
// target attribute lets this one function use SHA and SSE4.1 instructions whatever the build flags
// are, so it may be called only after the processor's features have been checked.
template <int f>
[[gnu::target("sha,sse4.1")]] Xmm RealRnds4(Xmm a, Xmm b) {
    return FromM128(_mm_sha1rnds4_epu32(ToM128(a), ToM128(b), f));
}
[[gnu::target("sha")]] Xmm RealNexte(Xmm a, Xmm b) {
    return FromM128(_mm_sha1nexte_epu32(ToM128(a), ToM128(b)));
}
[[gnu::target("sha")]] Xmm RealMsg1(Xmm a, Xmm b) {
    return FromM128(_mm_sha1msg1_epu32(ToM128(a), ToM128(b)));
}
[[gnu::target("sha")]] Xmm RealMsg2(Xmm a, Xmm b) {
    return FromM128(_mm_sha1msg2_epu32(ToM128(a), ToM128(b)));
}
[[gnu::target("ssse3")]] Xmm RealShuffleBytes(Xmm a, Xmm b) {
    return FromM128(_mm_shuffle_epi8(ToM128(a), ToM128(b)));
}
// The unused second operand gives the one-operand instructions the signature InstructionCase
// stores. The control 0x1B is 00 01 10 11 in binary, which reverses the four words: word 3 goes to
// word 0, word 2 to word 1.
Xmm RealShuffleWords(Xmm a, Xmm) { return FromM128(_mm_shuffle_epi32(ToM128(a), 0x1B)); }
// Moves each word up one place and clears word 0; the count is in bytes, not bits.
Xmm RealShiftUp(Xmm a, Xmm) { return FromM128(_mm_slli_si128(ToM128(a), 4)); }
// Leaves the former word 3 in word 0 and zeros in the other three.
Xmm RealShiftDown(Xmm a, Xmm) { return FromM128(_mm_srli_si128(ToM128(a), 12)); }
// Bit 0 of imm picks the 64-bit half of a and bit 4 the half of b, so 0x01 multiplies the high
// half of a by the low half of b.
template <int imm>
[[gnu::target("pclmul")]] Xmm RealClmul(Xmm a, Xmm b) {
    return FromM128(_mm_clmulepi64_si128(ToM128(a), ToM128(b), imm));
}

template <int imm>
Xmm ModelClmul(Xmm a, Xmm b) {
    Lane::V r = Lane::Clmul<imm>(Lane::Load(a.W), Lane::Load(b.W));
    Xmm x;
    Lane::Store(x.W, r);
    return x;
}

// Building the table only takes the address of Real, which is harmless on any processor; calling
// it is not, so Present must cover every feature named in the wrapper's target attribute. That is
// why the SHA1RNDS4 rows ask for sse41 as well as sha.
struct InstructionCase {
    const char* Name;
    bool Present;
    Xmm (*Model)(Xmm, Xmm);
    Xmm (*Real)(Xmm, Xmm);
};

TEST(InstructionModels, MatchTheRealInstructionsWhereTheProcessorHasThem) {
    const CpuFeatures& cpu = DetectedCpu();
    const InstructionCase cases[] = {
        {"SHA1RNDS4 0", cpu.sha && cpu.sse41, Sha::Sha1Rnds4<0>, RealRnds4<0>},
        {"SHA1RNDS4 1", cpu.sha && cpu.sse41, Sha::Sha1Rnds4<1>, RealRnds4<1>},
        {"SHA1RNDS4 2", cpu.sha && cpu.sse41, Sha::Sha1Rnds4<2>, RealRnds4<2>},
        {"SHA1RNDS4 3", cpu.sha && cpu.sse41, Sha::Sha1Rnds4<3>, RealRnds4<3>},
        {"SHA1NEXTE", cpu.sha, Sha::Sha1Nexte, RealNexte},
        {"SHA1MSG1", cpu.sha, Sha::Sha1Msg1, RealMsg1},
        {"SHA1MSG2", cpu.sha, Sha::Sha1Msg2, RealMsg2},
        {"PSHUFB", cpu.ssse3, Sha::ShuffleBytes, RealShuffleBytes},
        {"PSHUFD 0x1B", true, [](Xmm a, Xmm) { return Sha::ShuffleWords<0x1B>(a); }, RealShuffleWords},
        {"PSLLDQ 4", true, [](Xmm a, Xmm) { return Sha::ShiftUp<4>(a); }, RealShiftUp},
        {"PSRLDQ 12", true, [](Xmm a, Xmm) { return Sha::ShiftDown<12>(a); }, RealShiftDown},
        {"PCLMULQDQ 0x00", cpu.pclmul, ModelClmul<0x00>, RealClmul<0x00>},
        {"PCLMULQDQ 0x01", cpu.pclmul, ModelClmul<0x01>, RealClmul<0x01>},
        {"PCLMULQDQ 0x10", cpu.pclmul, ModelClmul<0x10>, RealClmul<0x10>},
        {"PCLMULQDQ 0x11", cpu.pclmul, ModelClmul<0x11>, RealClmul<0x11>},
    };
    std::mt19937 random(21);
    for (const InstructionCase& c : cases) {
        // An absent case draws no random numbers, so the operands of later cases depend on the
        // processor's features as well as on the seed.
        if (!c.Present) {
            continue;
        }
        for (int i = 0; i < 200; ++i) {
            Xmm a, b;
            for (int k = 0; k < 4; ++k) {
                a.W[k] = static_cast<uint32_t>(random());
                b.W[k] = static_cast<uint32_t>(random());
            }
            const Xmm model = c.Model(a, b), real = c.Real(a, b);
            // Compares all 128 bits. A mismatch ends the whole test, so the instructions after it
            // in the table go unchecked in that run.
            ASSERT_EQ(std::memcmp(model.W, real.W, 16), 0) << c.Name << ", case " << i;
        }
    }
}

// ---- SHA and SHA-1 on the SHA instructions ----

template <bool kRotate>
void ShaOnModels(uint32_t* state, const uint8_t* blocks, size_t count) {
    sha_ni::Compress<Sha, kRotate>(state, blocks, count);
}

TEST(EmulatedPaths, ShaInstructionRoundsMatchThePortablePath) {
    std::mt19937 random(31);
    for (bool rotate : {false, true}) {
        // The last entry of the table is taken as the portable path and run without asking whether
        // it is usable, so the table must keep that entry last.
        const ShaCompress portable = ShaPaths(rotate).back().Run;
        const ShaCompress modelled = rotate ? ShaOnModels<true> : ShaOnModels<false>;
        // Zero blocks checks that both paths agree on an empty run; counts above one check that
        // the state left by one block feeds the next.
        for (size_t count : {0, 1, 2, 3, 5, 16, 77}) {
            uint32_t start[5];
            for (uint32_t& word : start) {
                word = static_cast<uint32_t>(random());
            }
            const std::vector<uint8_t> blocks = RandomBytes(random, 64 * count);
            uint32_t ours[5], expected[5];
            // Compression updates the state in place, so each path gets its own copy of the same
            // random start.
            std::memcpy(ours, start, sizeof start);
            std::memcpy(expected, start, sizeof start);
            modelled(ours, blocks.data(), count);
            portable(expected, blocks.data(), count);
            ASSERT_EQ(std::memcmp(ours, expected, sizeof ours), 0)
                << (rotate ? "SHA-1, " : "SHA, ") << count << " blocks";
        }
    }
}

// ---- the CRCs folded over 256 and 512 bits ----

template <class Kernel>
struct CrcCase {
    const char* Name;
    Kernel Modelled;
    Kernel Definition;
};

// Lengths below, at and above one round of eight vectors (256 bytes with two lanes, 512 with
// four), every tail length after it, and a few longer runs; from unaligned starts, at the end of
// an exact-size block.
template <class Kernel>
void ExpectMatchesDefinition(const CrcCase<Kernel>& c) {
    using Word = decltype(c.Definition(0, nullptr, 0));
    std::mt19937 random(41);
    std::vector<size_t> lengths = {0, 1, 127, 128, 255, 256, 257, 511};
    // 589 consecutive lengths cover every remainder of a 512-byte round: 1023, for example, is one
    // round and a tail of 511. For 256-byte rounds each remainder occurs at least twice.
    for (size_t n = 512; n <= 1100; n += 1) {
        lengths.push_back(n);
    }
    for (int i = 0; i < 20; ++i) {
        lengths.push_back(std::uniform_int_distribution<size_t>(1100, 9000)(random));
    }
    for (size_t n : lengths) {
        const std::vector<uint8_t> data = RandomBytes(random, n);
        // Consecutive lengths shift the start by one byte, so any 64 in a row try every offset
        // from 0 to 63; 513 bytes start at offset 1.
        const size_t offset = n % 64;
        auto block = std::make_unique<uint8_t[]>(offset + n);
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (n > 0) {
            std::memcpy(block.get() + offset, data.data(), n);
        }
        const Word reg = static_cast<Word>(random());
        // Both sides take and return the bare register, with no final inversion for CRC-32, so any
        // random start is valid. A failure leaves only this helper, and the caller goes on to the
        // next width or checksum.
        ASSERT_EQ(c.Modelled(reg, block.get() + offset, n), c.Definition(reg, data.data(), n))
            << c.Name << ", " << n << " bytes";
    }
}

TEST(EmulatedPaths, WideCrcFoldingMatchesTheDefinitions) {
    const CpuFeatures& cpu = DetectedCpu();
    // No VPCLMULQDQ flag is asked for, since the wide part runs on the models. The skip returns
    // from the test, so nothing below it runs.
    if (!(cpu.pclmul && cpu.ssse3 && cpu.sse41)) {
        GTEST_SKIP()
            << "the tail after the wide folding takes the PCLMULQDQ path, which this processor lacks";
    }
    using Two = instruction_models::Vpclmul<2>;
    using Four = instruction_models::Vpclmul<4>;
    ExpectMatchesDefinition(CrcCase<Kernel32>{"CRC-32, 256 bits", crc_wide::Crc32<Two>, Crc32ByteLoop});
    ExpectMatchesDefinition(CrcCase<Kernel32>{"CRC-32, 512 bits", crc_wide::Crc32<Four>, Crc32ByteLoop});
    ExpectMatchesDefinition(
        CrcCase<Kernel16>{"CRC-16 Standard, 256 bits", crc_wide::Crc16Standard<Two>, Crc16StandardByteLoop});
    ExpectMatchesDefinition(
        CrcCase<Kernel16>{"CRC-16 Standard, 512 bits", crc_wide::Crc16Standard<Four>, Crc16StandardByteLoop});
    ExpectMatchesDefinition(
        CrcCase<Kernel16>{"CRC-16 CCITT, 256 bits", crc_wide::Crc16Ccitt<Two>, Crc16CcittByteLoop});
    ExpectMatchesDefinition(
        CrcCase<Kernel16>{"CRC-16 CCITT, 512 bits", crc_wide::Crc16Ccitt<Four>, Crc16CcittByteLoop});
}

}  // namespace
