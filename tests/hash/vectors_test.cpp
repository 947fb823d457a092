// Every registered type against every vector of its section: one-shot, reset and reuse, random
// splits over Update, the 4096-byte pieces of HashStream, and a file against the same text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "test_support.h"
#include "vector_file.h"

using namespace quandrel;

namespace {

// Types whose digest depends on how the input is cut into Update calls.
const std::set<std::string> kSplitDependent = {"Square", "XOR-32"};

std::string Digest(THash& hash) {
    return std::string(reinterpret_cast<const char*>(hash.DigestBytes()), hash.DigestSize());
}

class VectorTest : public ::testing::TestWithParam<HashVector> {};

TEST_P(VectorTest, OneShotReuseSplitsPiecesAndFile) {
    const HashVector& v = GetParam();
    THashClass cls = FindHashType(v.TypeName);
    ASSERT_NE(cls, nullptr) << v.TypeName;

    EXPECT_EQ(cls->HashText(v.Input, FormatHex), v.Expected);

    auto hash = cls->Create();
    // The second round reuses the finished object, so it fails if Reset leaves anything of the
    // first digest behind.
    for (int round = 0; round < 2; ++round) {
        hash->Reset();
        hash->Update(v.Input.data(), static_cast<int32_t>(v.Input.size()));
        hash->Finish();
        EXPECT_EQ(BytesToHex(Digest(*hash)), v.Expected) << "round " << round;
    }

    // Seeding with the vector's line number makes the same splits come back on the next run, so a
    // failure can be repeated.
    std::mt19937 random(static_cast<unsigned>(v.Line));
    const bool anySplit = !kSplitDependent.count(v.TypeName);
    // Square keeps its digest when cut at multiples of 16 bytes, so it is split into pieces of 0
    // to 640 bytes. XOR-32 has a grain of 1 and is left out of the split trials.
    const size_t grain = v.TypeName == "Square" ? 16 : 1;
    if (anySplit || grain > 1) {
        for (int trial = 0; trial < 8; ++trial) {
            hash->Reset();
            size_t pos = 0;
            while (pos < v.Input.size()) {
                // A draw of 0 is wanted: an Update without bytes must not change the digest. The
                // next line shortens the last piece to what is left.
                size_t n = std::uniform_int_distribution<size_t>(0, 40)(random) * grain;
                n = std::min(n, v.Input.size() - pos);
                hash->Update(v.Input.data() + pos, static_cast<int32_t>(n));
                pos += n;
            }
            hash->Finish();
            EXPECT_EQ(BytesToHex(Digest(*hash)), v.Expected) << "split trial " << trial;
        }
    }

    MemoryStream stream(v.Input);
    EXPECT_EQ(cls->HashStream(stream, -1, FormatHex), v.Expected);

    TempFile file(v.Input);
    EXPECT_EQ(cls->HashFile(file.Path(), FormatHex), v.Expected);
}

std::string VectorName(const ::testing::TestParamInfo<HashVector>& info) {
    std::string name = info.param.File + "_" + std::to_string(info.param.Line);
    for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// The folder is read while GoogleTest sets up its tests, so a bad line throws before the first
// test runs.
INSTANTIATE_TEST_SUITE_P(Vectors, VectorTest,
                         ::testing::ValuesIn(ReadVectorFiles(QUANDREL_TEST_DATA "/hash")), VectorName);

}  // namespace
