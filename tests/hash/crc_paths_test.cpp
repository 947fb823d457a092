// Every code path of the simple checksums against their byte-at-a-time definitions: each kernel
// the processor supports on every length up to a few hundred bytes and on random longer runs,
// from unaligned starts and random registers; then the checksum classes under each narrowed
// feature set, fed in random pieces. Buffers are exactly as long as the data, so a path that
// reads past its run fails under AddressSanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "hash/checksum_kernels.h"
#include "hash/checksums.h"
#include "test_support.h"

using namespace quandrel;

namespace {

template <class Kernel>
struct Family {
    const char* Name;
    std::span<const CpuPath<Kernel>> Paths;
    Kernel Definition;
    size_t Unit;  // lengths are multiples of it (XOR-32 takes whole words)
};

// Runs `path` over a copy of data at `offset` in a heap block that ends with the data.
template <class Kernel, class Word>
Word RunAt(Kernel path, Word reg, const std::vector<uint8_t>& data, size_t offset) {
    auto block = std::make_unique<uint8_t[]>(offset + data.size());
    if (!data.empty()) {
        std::memcpy(block.get() + offset, data.data(), data.size());
    }
    return path(reg, block.get() + offset, data.size());
}

template <class Kernel>
void ExpectPathsMatchDefinition(const Family<Kernel>& family) {
    using Word = decltype(family.Definition(0, nullptr, 0));
    std::mt19937 random(11);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 700; n += family.Unit) {
        lengths.push_back(n);
    }
    for (int i = 0; i < 60; ++i) {
        lengths.push_back(std::uniform_int_distribution<size_t>(700, 9000)(random) / family.Unit *
                          family.Unit);
    }
    for (const CpuPath<Kernel>& path : family.Paths) {
        if (!path.Usable(DetectedCpu())) {
            continue;
        }
        SCOPED_TRACE(std::string(family.Name) + " " + path.Name);
        for (size_t n : lengths) {
            const std::vector<uint8_t> data = RandomBytes(random, n);
            const Word reg = static_cast<Word>(random());
            const size_t offset = n % 16;
            ASSERT_EQ(RunAt(path.Run, reg, data, offset), family.Definition(reg, data.data(), n))
                << n << " bytes from offset " << offset;
        }
    }
}

TEST(ChecksumPaths, EveryKernelMatchesItsDefinition) {
    ExpectPathsMatchDefinition(Family<Kernel16>{"XOR-16", Xor16Kernels(), Xor16ByteLoop, 1});
    ExpectPathsMatchDefinition(Family<Kernel32>{"XOR-32", Xor32Kernels(), Xor32WordLoop, 2});
    ExpectPathsMatchDefinition(Family<Kernel16>{"CRC-16 CCITT", Crc16CcittKernels(), Crc16CcittByteLoop, 1});
    ExpectPathsMatchDefinition(
        Family<Kernel16>{"CRC-16 Standard", Crc16StandardKernels(), Crc16StandardByteLoop, 1});
    ExpectPathsMatchDefinition(Family<Kernel32>{"CRC-32", Crc32Kernels(), Crc32ByteLoop, 1});
}

// Long runs of one repeated byte: every fold lane sees the same input, so a lane folded by the
// wrong distance or a wrong constant cannot cancel out by chance.
TEST(ChecksumPaths, UniformRunsMatchTheDefinition) {
    for (uint8_t fill : {0x00, 0x01, 0x80, 0xFF}) {
        const std::vector<uint8_t> data(4099, fill);
        for (const auto& path : Crc16CcittKernels()) {
            if (path.Usable(DetectedCpu())) {
                EXPECT_EQ(RunAt(path.Run, uint16_t{0xFFFF}, data, 0),
                          Crc16CcittByteLoop(0xFFFF, data.data(), 4099))
                    << path.Name << " fill " << int{fill};
            }
        }
        for (const auto& path : Crc16StandardKernels()) {
            if (path.Usable(DetectedCpu())) {
                EXPECT_EQ(RunAt(path.Run, uint16_t{0}, data, 0), Crc16StandardByteLoop(0, data.data(), 4099))
                    << path.Name << " fill " << int{fill};
            }
        }
        for (const auto& path : Crc32Kernels()) {
            if (path.Usable(DetectedCpu())) {
                EXPECT_EQ(RunAt(path.Run, 0xFFFFFFFFu, data, 0), Crc32ByteLoop(0xFFFFFFFF, data.data(), 4099))
                    << path.Name << " fill " << int{fill};
            }
        }
    }
}

// The usual CRC-16 form with polynomial 0x1021: each byte enters at the top, bit by bit.
uint16_t ShiftOutCrc16(uint16_t crc, const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

// CRC-16 CCITT shifts the message in at the low end from 0xFFFF, which is the usual form from
// 0x1D0F (0xFFFF * x^16 modulo the polynomial) over all bytes but the last two, XORed with those
// two: the equivalence the folding path rests on, checked against the catalogued CRC-16/SPI-FUJITSU.
TEST(ChecksumPaths, CcittIsTheUsualFormWithTheLastTwoBytesXoredIn) {
    const auto* check = reinterpret_cast<const uint8_t*>("123456789");
    ASSERT_EQ(ShiftOutCrc16(0x1D0F, check, 9), 0xE5CC);
    std::mt19937 random(7);
    for (size_t n : {2, 3, 17, 128, 129, 255, 256, 1000, 4097}) {
        const std::vector<uint8_t> data = RandomBytes(random, n);
        const uint16_t expected =
            ShiftOutCrc16(0x1D0F, data.data(), n - 2) ^ (data[n - 2] << 8 | data[n - 1]);
        for (const auto& path : Crc16CcittKernels()) {
            if (path.Usable(DetectedCpu())) {
                EXPECT_EQ(RunAt(path.Run, uint16_t{0xFFFF}, data, 3), expected)
                    << path.Name << ", " << n << " bytes";
            }
        }
        EXPECT_EQ(Crc16CcittByteLoop(0xFFFF, data.data(), n), expected) << n << " bytes";
    }
}

// ---- the checksum classes under each feature set ----

struct FeatureSet {
    const char* Name;
    CpuFeatures Allowed;
};

const FeatureSet kFeatureSets[] = {
    {"portable", {}},
    {"PCLMULQDQ", {.ssse3 = true, .sse41 = true, .pclmul = true}},
    {"AVX2", {.ssse3 = true, .sse41 = true, .pclmul = true, .avx2 = true, .bmi2 = true}},
    {"all", DetectedCpu()},
};

// The register each class would hold after its whole input, computed piece by piece with the
// definitions; only XOR-32 depends on where the pieces end.
uint32_t DefinedDigest(THashClass cls, const std::vector<uint8_t>& data, const std::vector<size_t>& ends) {
    const std::string name = cls->ClassName;
    if (name == "THash_XOR16") {
        return Xor16ByteLoop(0, data.data(), data.size());
    }
    if (name == "THash_CRC16_CCITT") {
        return Crc16CcittByteLoop(0xFFFF, data.data(), data.size());
    }
    if (name == "Thash_CRC16_Standard") {
        return Crc16StandardByteLoop(0, data.data(), data.size());
    }
    if (name == "THash_CRC32") {
        return ~Crc32ByteLoop(0xFFFFFFFF, data.data(), data.size());
    }
    // XOR-32: an odd piece starts with its first two bytes unrotated (a 1-byte piece with the
    // byte after it), then takes whole words.
    uint32_t reg = 0;
    size_t begin = 0;
    for (size_t end : ends) {
        const size_t n = end - begin;
        const uint8_t* piece = data.data() + begin;
        size_t skip = 0;
        if (n % 2 == 1) {
            const uint8_t high = n == 1 ? (end < data.size() ? data[end] : 0) : piece[1];
            reg ^= uint32_t{piece[0]} | uint32_t{high} << 8;
            skip = 1;
        }
        reg = Xor32WordLoop(reg, piece + skip, n - skip);
        begin = end;
    }
    return reg;
}

class ChecksumClassPaths : public ::testing::Test {
protected:
    void TearDown() override { UseAllCpuFeatures(); }
};

TEST_F(ChecksumClassPaths, RandomPiecesMatchTheDefinitions) {
    const THashClass classes[] = {&ClassOf<THash_XOR16>(), &ClassOf<THash_XOR32>(),
                                  &ClassOf<THash_CRC16_CCITT>(), &ClassOf<Thash_CRC16_Standard>(),
                                  &ClassOf<THash_CRC32>()};
    std::mt19937 random(5);
    for (const FeatureSet& set : kFeatureSets) {
        RestrictCpuFeatures(set.Allowed);
        for (THashClass cls : classes) {
            for (int trial = 0; trial < 25; ++trial) {
                const std::vector<uint8_t> data =
                    RandomBytes(random, std::uniform_int_distribution<size_t>(0, 9000)(random));
                // Pieces from one byte to a few KiB, as an exact-size copy each; the byte after a
                // piece is handed over as `following`.
                std::vector<size_t> ends;
                auto hash = cls->Create();
                hash->Reset();
                for (size_t pos = 0; pos < data.size();) {
                    const size_t limit = trial % 3 == 0 ? 3 : 3000;
                    const size_t n =
                        std::min(std::uniform_int_distribution<size_t>(1, limit)(random), data.size() - pos);
                    const std::vector<uint8_t> piece(data.begin() + pos, data.begin() + pos + n);
                    const uint8_t following = pos + n < data.size() ? data[pos + n] : 0;
                    hash->Update(piece.data(), static_cast<int32_t>(n), following);
                    pos += n;
                    ends.push_back(pos);
                }
                hash->Finish();
                uint32_t digest = 0;
                std::memcpy(&digest, hash->DigestBytes(), hash->DigestSize());
                ASSERT_EQ(digest, DefinedDigest(cls, data, ends))
                    << set.Name << " " << cls->ClassName << ", " << data.size() << " bytes in " << ends.size()
                    << " pieces";
            }
        }
    }
}

}  // namespace
