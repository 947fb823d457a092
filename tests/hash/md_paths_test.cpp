// SHA and SHA-1 choose their compression at run time from a table of paths. Every path the
// processor offers must leave the chaining words exactly as the portable path (the table's last
// entry) does, on runs of every block count up to ten (odd and even counts reach the two-block
// paths' last single block) and on longer runs, from random chaining words. The classes must give
// the portable digest under every narrowed feature set, whole and in uneven pieces. MD4, MD5 and
// RIPEMD have a single path, covered by the vectors and the peer tests.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hash/cpu_features.h"
#include "hash/sha.h"
#include "hash/sha_paths.h"
#include "test_support.h"

using namespace quandrel;

namespace {

// The chaining words after `run` from `start`, the blocks at the end of an exact-size heap block
// so that a path reading past them fails under AddressSanitizer.
std::vector<uint32_t> StateAfter(ShaCompress compress, const std::vector<uint32_t>& start,
                                 const std::vector<uint8_t>& run) {
    auto blocks = std::make_unique<uint8_t[]>(run.size() + 1);
    if (!run.empty()) {
        std::memcpy(blocks.get(), run.data(), run.size());
    }
    std::vector<uint32_t> state = start;
    compress(state.data(), blocks.get(), run.size() / 64);
    return state;
}

TEST(ShaPaths, EveryPathMatchesThePortableOne) {
    for (bool rotate : {false, true}) {
        const auto paths = ShaPaths(rotate);
        const ShaCompress portable = paths.back().Run;
        std::mt19937 random(4711);
        std::vector<size_t> counts = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        for (int i = 0; i < 10; ++i) {
            counts.push_back(std::uniform_int_distribution<size_t>(11, 300)(random));
        }
        for (const CpuPath<ShaCompress>& path : paths) {
            if (!path.Usable(DetectedCpu())) {
                continue;
            }
            SCOPED_TRACE(std::string(rotate ? "SHA-1 " : "SHA ") + path.Name);
            for (size_t count : counts) {
                std::vector<uint32_t> start(5);
                for (uint32_t& word : start) {
                    word = static_cast<uint32_t>(random());
                }
                const std::vector<uint8_t> run = RandomBytes(random, 64 * count);
                ASSERT_EQ(StateAfter(path.Run, start, run), StateAfter(portable, start, run))
                    << count << " blocks";
            }
        }
    }
}

std::string Digest(THash& hash, const std::string& data, std::mt19937* pieces) {
    hash.Reset();
    for (size_t pos = 0; pos < data.size();) {
        size_t n = data.size() - pos;
        if (pieces != nullptr) {
            n = std::min(std::uniform_int_distribution<size_t>(1, 400)(*pieces), n);
        }
        hash.Update(data.data() + pos, static_cast<int32_t>(n));
        pos += n;
    }
    hash.Finish();
    return std::string(reinterpret_cast<const char*>(hash.DigestBytes()), hash.DigestSize());
}

class ShaClassPaths : public ::testing::Test {
protected:
    void TearDown() override { UseAllCpuFeatures(); }
};

TEST_F(ShaClassPaths, EveryFeatureSetGivesThePortableDigestWholeAndInPieces) {
    CpuFeatures ssse3;
    ssse3.ssse3 = true;
    CpuFeatures avx2 = ssse3;
    avx2.avx2 = true;
    avx2.bmi2 = true;
    const std::pair<const char*, CpuFeatures> sets[] = {
        {"SSSE3", ssse3}, {"AVX2", avx2}, {"all", DetectedCpu()}};
    THash_SHA sha;
    THash_SHA1 sha1;
    const std::pair<const char*, THash*> hashes[] = {{"SHA", &sha}, {"SHA-1", &sha1}};
    std::mt19937 random(99);
    for (size_t size : {0, 1, 55, 56, 63, 64, 127, 128, 129, 191, 640, 5000, 20001}) {
        const std::vector<uint8_t> bytes = RandomBytes(random, size);
        const std::string data(bytes.begin(), bytes.end());
        for (const auto& [name, hash] : hashes) {
            RestrictCpuFeatures(CpuFeatures{});
            const std::string expected = Digest(*hash, data, nullptr);
            for (const auto& [setName, allowed] : sets) {
                RestrictCpuFeatures(allowed);
                EXPECT_EQ(Digest(*hash, data, nullptr), expected)
                    << name << " " << setName << " whole, " << size;
                EXPECT_EQ(Digest(*hash, data, &random), expected)
                    << name << " " << setName << " pieces, " << size;
            }
        }
    }
}

}  // namespace
