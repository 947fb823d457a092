// SHA and SHA-1 choose their compression at run time: the portable rounds, the SSSE3 schedule one
// block at a time, or the AVX2 schedule two blocks at a time with the next pair computed between
// the rounds. Every path the processor offers must give the portable path's digest, whole and in
// uneven pieces (which hand the compression odd and even block counts, pairs and a last single
// block). MD4, MD5 and RIPEMD have a single path, covered by the vectors and the peer tests.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hash/cpu_features.h"
#include "hash/sha.h"

using namespace quandrel;

namespace {

struct PathCase {
    const char* Name;
    CpuFeatures Allowed;
};

std::vector<PathCase> PathCases() {
    CpuFeatures ssse3;
    ssse3.ssse3 = true;
    CpuFeatures avx2 = ssse3;
    avx2.avx2 = true;
    avx2.bmi2 = true;
    return {{"Ssse3", ssse3}, {"Avx2", avx2}};
}

bool Offers(const CpuFeatures& wanted) {
    const CpuFeatures& cpu = DetectedCpu();
    return (!wanted.ssse3 || cpu.ssse3) && (!wanted.avx2 || cpu.avx2) && (!wanted.bmi2 || cpu.bmi2);
}

// Sizes around the block and pair boundaries, and a few longer inputs of odd and even block counts.
std::vector<std::string> Inputs() {
    std::mt19937 random(4711);
    std::vector<size_t> sizes;
    for (size_t blocks = 0; blocks <= 9; ++blocks) {
        for (size_t extra : {0, 1, 55, 56, 63}) {
            sizes.push_back(64 * blocks + extra);
        }
    }
    for (int i = 0; i < 20; ++i) {
        sizes.push_back(std::uniform_int_distribution<size_t>(600, 20000)(random));
    }
    std::vector<std::string> inputs;
    for (size_t size : sizes) {
        std::string data(size, '\0');
        for (char& c : data) {
            c = static_cast<char>(random());
        }
        inputs.push_back(std::move(data));
    }
    return inputs;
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

class ShaPathTest : public ::testing::TestWithParam<PathCase> {
protected:
    void TearDown() override { UseAllCpuFeatures(); }
};

TEST_P(ShaPathTest, MatchesPortablePathWholeAndInPieces) {
    const PathCase& c = GetParam();
    if (!Offers(c.Allowed)) {
        GTEST_SKIP() << "the processor lacks this path";
    }
    THash_SHA sha;
    THash_SHA1 sha1;
    const std::pair<const char*, THash*> hashes[] = {{"SHA", &sha}, {"SHA-1", &sha1}};
    std::mt19937 cuts(99);
    for (const std::string& data : Inputs()) {
        for (const auto& [name, hash] : hashes) {
            RestrictCpuFeatures(CpuFeatures{});
            const std::string expected = Digest(*hash, data, nullptr);
            RestrictCpuFeatures(c.Allowed);
            EXPECT_EQ(Digest(*hash, data, nullptr), expected) << name << " whole, " << data.size() << " bytes";
            EXPECT_EQ(Digest(*hash, data, &cuts), expected) << name << " pieces, " << data.size() << " bytes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ShaPathTest, ::testing::ValuesIn(PathCases()),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.Name; });

}  // namespace
