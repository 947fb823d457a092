// XXH3 on every instruction-set path the processor offers, chosen through the types as a run
// chooses it, against the library's one-shot functions, on random inputs fed in random pieces.
#define XXH_INLINE_ALL
#include <gtest/gtest.h>
#include <xxhash.h>

#include <random>
#include <string>
#include <vector>

#include "hash/cpu_features.h"
#include "hash/xxhash_digests.h"
#include "test_support.h"

using namespace quandrel;

namespace {

// Draws the piece lengths from the caller's generator, so each call splits the data anew. Empty
// data skips the loop, and Reset and Finish alone must give its digest.
template <class Xxh3>
std::vector<uint8_t> DigestInPieces(const std::vector<uint8_t>& data, std::mt19937& random) {
    Xxh3 hash;
    hash.Reset();
    for (size_t pos = 0; pos < data.size();) {
        // About one piece in four may reach 70000 bytes, the others 600, and a length of 0 gives
        // an empty update.
        const size_t cap = random() % 4 == 0 ? 70000 : 600;
        const size_t n = std::min(data.size() - pos, std::uniform_int_distribution<size_t>(0, cap)(random));
        hash.Update(data.data() + pos, static_cast<int32_t>(n));
        pos += n;
    }
    hash.Finish();
    return {hash.DigestBytes(), hash.DigestBytes() + Xxh3::kDigestSize};
}

TEST(Xxh3Paths, EveryPathGivesTheLibrarysDigest) {
    CpuFeatures avx2Only;
    // Copied from the detected features, so without AVX2 on the processor this set allows no more
    // than the empty one.
    avx2Only.avx2 = DetectedCpu().avx2;
    const CpuFeatures featureSets[] = {DetectedCpu(), avx2Only, CpuFeatures{}};
    std::mt19937 random(5);
    // XXH3 has separate code for inputs up to 16, 128 and 240 bytes; only longer ones reach the
    // vector loops.
    std::vector<size_t> lengths = {0, 1, 16, 128, 129, 240, 241, 1023, 1024, 1025, 65536, 1 << 20};
    for (int i = 0; i < 20; ++i) {
        lengths.push_back(std::uniform_int_distribution<size_t>(1, 20000)(random));
    }
    for (const CpuFeatures& allowed : featureSets) {
        // Must stand before ChosenPath and the hash objects, so that the traced name and the
        // digests both come from the narrowed set.
        FeatureScope scope(allowed);
        const char* path = ChosenPath(Xxh3Paths()).Name;
        for (size_t n : lengths) {
            SCOPED_TRACE(std::string(path) + ", " + std::to_string(n) + " bytes");
            const std::vector<uint8_t> data = RandomBytes(random, n);
            XXH64_canonical_t expected64;
            // The canonical form is big-endian on any host: a hash of 0x0102030405060708 gives the
            // bytes 01 to 08 in that order.
            XXH64_canonicalFromHash(&expected64, XXH3_64bits(data.data(), n));
            EXPECT_EQ(DigestInPieces<THash_XXH3_64>(data, random),
                      std::vector<uint8_t>(expected64.digest, expected64.digest + 8));
            XXH128_canonical_t expected128;
            XXH128_canonicalFromHash(&expected128, XXH3_128bits(data.data(), n));
            EXPECT_EQ(DigestInPieces<THash_XXH3_128>(data, random),
                      std::vector<uint8_t>(expected128.digest, expected128.digest + 16));
        }
    }
}

}  // namespace
