// BLAKE2b and BLAKE3 of chosen lengths against b2sum -l and b3sum -l, on random inputs around the
// block, chunk and batch sizes and output lengths of one and of several output blocks, whole and
// in uneven pieces.
#include "hash/sized_types.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>

#include "hash/blake3.h"
#include "hash/formats.h"
#include "hash/openssl_digests.h"
#include "test_support.h"

using namespace quandrel;

namespace {

// The first word of each line the command prints; empty when it cannot be run.
std::vector<std::string> FirstWords(const std::string& command) {
    std::vector<std::string> words;
    // The command goes through the shell, which is why quoted paths work. A missing program still
    // yields a pipe, so that failure shows only in the exit status from pclose.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return words;
    }
    std::string line;
    // An int keeps EOF distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            // Without a space, find returns npos and the whole line is kept.
            words.push_back(line.substr(0, line.find(' ')));
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (::pclose(pipe) != 0) {
        words.clear();
    }
    return words;
}

std::string Hex(THashClass cls, const std::string& data) {
    std::string hex = cls->HashText(data, FormatHexLower);
    return hex;
}

// The digest fed in uneven pieces.
std::string HexInPieces(THashClass cls, const std::string& data, std::mt19937_64& random) {
    std::unique_ptr<THash> hash = cls->Create();
    hash->Reset();
    for (size_t at = 0; at < data.size();) {
        // About a third of the pieces are under 70 bytes, the others under 70000. A draw of 0
        // feeds an empty piece and the loop simply draws again.
        const size_t n =
            std::min<size_t>(data.size() - at, random() % 3 == 0 ? random() % 70 : random() % 70000);
        hash->Update(data.data() + at, static_cast<int32_t>(n));
        at += n;
    }
    hash->Finish();
    return EncodeDigest(std::string(reinterpret_cast<const char*>(hash->DigestBytes()), hash->DigestSize()),
                        FormatHexLower);
}

// m_inputs[i] and m_files[i] hold the same bytes, so one expected digest serves both.
class SizedTypesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterStandardFormats(); }

    void SetUp() override {
        // The fixed seed gives each test the same inputs.
        std::mt19937_64 random(23);
        const size_t lengths[] = {0,    1,    63,   64,   65,   127,       128,   129,
                                  1023, 1024, 1025, 2048, 4097, 65536 + 7, 300000};
        for (size_t i = 0; i < std::size(lengths); ++i) {
            std::string data(lengths[i], '\0');
            for (char& c : data) {
                c = static_cast<char>(random());
            }
            // The file must be written before the move on the next line empties data.
            m_files.push_back(std::make_unique<TempFile>(data));
            m_inputs.push_back(std::move(data));
        }
    }

    // Checks every input with the type of `bytes` bytes against the peer's line per file.
    void Compare(THashClass family, int32_t bytes, const std::string& peer) {
        THashClass cls = SizedVariant(family, bytes);
        ASSERT_NE(cls, nullptr);
        ASSERT_EQ(cls->DigestSize, bytes);
        std::string command = peer;
        // One run of the peer covers all files; its lines come in argument order, so expected[i]
        // belongs to input i.
        for (const std::unique_ptr<TempFile>& file : m_files) {
            command += " '" + file->Path() + "'";
        }
        const std::vector<std::string> expected = FirstWords(command);
        // Guards the indexing of expected below, which is empty if the peer failed.
        ASSERT_EQ(expected.size(), m_inputs.size())
            << "cannot run " << peer << " (tools/install-deps --test)";
        std::mt19937_64 random(static_cast<uint64_t>(bytes));
        for (size_t i = 0; i < m_inputs.size(); ++i) {
            SCOPED_TRACE(peer + " of " + std::to_string(m_inputs[i].size()) + " bytes");
            EXPECT_EQ(Hex(cls, m_inputs[i]), expected[i]);
            EXPECT_EQ(HexInPieces(cls, m_inputs[i], random), expected[i]);
            // FormatCopy returns the raw digest, encoded here in the lower case the peers print.
            EXPECT_EQ(EncodeDigest(cls->HashFile(m_files[i]->Path(), FormatCopy), FormatHexLower),
                      expected[i]);
        }
    }

    std::vector<std::string> m_inputs;
    std::vector<std::unique_ptr<TempFile>> m_files;
};

TEST_F(SizedTypesTest, Blake2bOfEveryKindOfLengthMatchesB2sum) {
    // b2sum takes its length in bits and Compare in bytes, so 160 becomes 20.
    for (int32_t bits : {8, 160, 256, 384, 504, 512}) {
        Compare(&ClassOf<THash_BLAKE2b512>(), bits / 8, "b2sum -l " + std::to_string(bits));
    }
}

TEST_F(SizedTypesTest, Blake3OfEveryKindOfLengthMatchesB3sum) {
    // BLAKE3 emits output in 64-byte blocks: 64 fills one, 65 starts a second, 131 reaches a third
    // and 1024 fills sixteen.
    for (int32_t bytes : {1, 16, 31, 32, 33, 64, 65, 131, 200, 1024}) {
        Compare(&ClassOf<THash_BLAKE3>(), bytes, "b3sum -l " + std::to_string(bytes));
    }
}

}  // namespace
