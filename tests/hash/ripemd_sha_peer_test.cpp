// MD4, MD5, the RIPEMD family and SHA-1 against independent peer libraries (libmhash, OpenSSL) on
// random inputs, each hashed in one call and in uneven pieces; the same for the published twins
// (and the published Tiger). SHA has no peer; its vectors and the schedule test below cover it.
#include <gtest/gtest.h>
#include <mhash.h>
#include <openssl/evp.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "hash/md4.h"
#include "hash/ripemd.h"
#include "hash/sha.h"
#include "hash/standard_digests.h"
#include "vector_file.h"

using namespace quandrel;

namespace {

// Returns the raw digest, or an empty string after recording a failure. An empty result then also
// fails the length check in the peer test.
std::string MhashDigest(hashid id, const std::string& data) {
    MHASH td = mhash_init(id);
    if (td == MHASH_FAILED) {
        ADD_FAILURE() << "mhash_init failed";
        return {};
    }
    mhash(td, data.data(), static_cast<mutils_word32>(data.size()));
    // mhash_end closes the context and hands over a buffer the caller owns, so the bytes are
    // copied into the string before mhash_free. What mhash calls the block size is the digest
    // length, 16 for MD5.
    auto* out = static_cast<unsigned char*>(mhash_end(td));
    std::string digest(reinterpret_cast<const char*>(out), mhash_get_block_size(id));
    mhash_free(out);
    return digest;
}

// libmhash writes each 64-bit word of Tiger most significant byte first; the byte string form
// reverses every group of eight.
std::string MhashTiger(const std::string& data) {
    std::string digest = MhashDigest(MHASH_TIGER, data);
    for (size_t word = 0; word + 8 <= digest.size(); word += 8) {
        std::reverse(digest.begin() + static_cast<std::ptrdiff_t>(word),
                     digest.begin() + static_cast<std::ptrdiff_t>(word + 8));
    }
    return digest;
}

std::string OpensslSha1(const std::string& data) {
    // The buffer has room for the longest digest OpenSSL makes; size receives the length really
    // written, 20 for SHA-1.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), out, &size, EVP_sha1(), nullptr) != 1) {
        ADD_FAILURE() << "EVP_Digest failed";
        return {};
    }
    return std::string(reinterpret_cast<const char*>(out), size);
}

// Ties one hash class to the function that computes the expected digest. Name becomes part of the
// test's name, so it must be unique and hold only characters that GoogleTest accepts there.
struct PeerCase {
    const char* Name;
    THashClass Class;
    std::function<std::string(const std::string&)> Peer;
};

std::vector<PeerCase> PeerCases() {
    auto mhash = [](hashid id) { return [id](const std::string& data) { return MhashDigest(id, data); }; };
    return {
        {"MD4", &ClassOf<THash_MD4>(), mhash(MHASH_MD4)},
        {"MD5", &ClassOf<THash_MD5>(), mhash(MHASH_MD5)},
        {"RipeMD128", &ClassOf<THash_RipeMD128>(), mhash(MHASH_RIPEMD128)},
        {"RipeMD160", &ClassOf<THash_RipeMD160>(), mhash(MHASH_RIPEMD160)},
        {"RipeMD256", &ClassOf<THash_RipeMD256>(), mhash(MHASH_RIPEMD256)},
        {"RipeMD320", &ClassOf<THash_RipeMD320>(), mhash(MHASH_RIPEMD320)},
        {"SHA1", &ClassOf<THash_SHA1>(), OpensslSha1},
        {"StandardMD4", &ClassOf<THash_StandardMD4>(), mhash(MHASH_MD4)},
        {"StandardMD5", &ClassOf<THash_StandardMD5>(), mhash(MHASH_MD5)},
        {"StandardRipeMD128", &ClassOf<THash_StandardRipeMD128>(), mhash(MHASH_RIPEMD128)},
        {"StandardRipeMD160", &ClassOf<THash_StandardRipeMD160>(), mhash(MHASH_RIPEMD160)},
        {"StandardRipeMD256", &ClassOf<THash_StandardRipeMD256>(), mhash(MHASH_RIPEMD256)},
        {"StandardRipeMD320", &ClassOf<THash_StandardRipeMD320>(), mhash(MHASH_RIPEMD320)},
        {"StandardSHA1", &ClassOf<THash_StandardSHA1>(), OpensslSha1},
        {"StandardTiger", &ClassOf<THash_StandardTiger>(), MhashTiger},
    };
}

// Random inputs of every short length region and a few of several KiB around the piece size.
std::vector<std::string> Inputs() {
    // The fixed seed makes every call return the same inputs within a build, so a failure can be
    // repeated.
    std::mt19937 random(20240611);
    std::vector<size_t> sizes;
    for (int i = 0; i < 300; ++i) {
        sizes.push_back(std::uniform_int_distribution<size_t>(0, 300)(random));
    }
    for (size_t size : {4095, 4096, 4097, 5000, 8191, 12345}) {
        sizes.push_back(size);
    }
    std::vector<std::string> inputs;
    for (size_t size : sizes) {
        std::string data(size, '\0');
        for (char& c : data) {
            // Keeps the low 8 bits of each draw, so all byte values can occur, zero included.
            c = static_cast<char>(random());
        }
        inputs.push_back(std::move(data));
    }
    return inputs;
}

// Copies the digest out of the object, so the result stays valid after the next Reset. Call it
// after Finish.
std::string Digest(THash& hash) {
    return std::string(reinterpret_cast<const char*>(hash.DigestBytes()), hash.DigestSize());
}

class PeerTest : public ::testing::TestWithParam<PeerCase> {};

// One object serves all inputs and both passes, so a Reset that left something behind from the
// previous message would show up as a wrong digest.
TEST_P(PeerTest, WholeAndUnevenPiecesMatchPeer) {
    const PeerCase& c = GetParam();
    auto hash = c.Class->Create();
    std::mt19937 random(7);
    for (const std::string& data : Inputs()) {
        const std::string expected = BytesToHex(c.Peer(data));
        // Two hex digits stand for each byte: a 20-byte digest gives 40 characters.
        ASSERT_EQ(expected.size(), 2u * c.Class->DigestSize);

        hash->Reset();
        hash->Update(data.data(), static_cast<int32_t>(data.size()));
        hash->Finish();
        EXPECT_EQ(BytesToHex(Digest(*hash)), expected) << "whole, " << data.size() << " bytes";

        hash->Reset();
        std::string cuts;
        // Pieces are 1 to 150 bytes, cut to what is left, so they end inside 64-byte blocks and
        // can also span whole ones. The minimum of 1 guarantees progress. An empty input gets no
        // Update at all here, whereas the pass above calls it with length 0.
        for (size_t pos = 0; pos < data.size();) {
            size_t n = std::min(std::uniform_int_distribution<size_t>(1, 150)(random), data.size() - pos);
            hash->Update(data.data() + pos, static_cast<int32_t>(n));
            // The cuts are collected only for the failure message, which then shows the split that
            // went wrong.
            cuts += std::to_string(n) + " ";
            pos += n;
        }
        hash->Finish();
        EXPECT_EQ(BytesToHex(Digest(*hash)), expected) << "pieces " << cuts;
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, PeerTest, ::testing::ValuesIn(PeerCases()),
                         [](const ::testing::TestParamInfo<PeerCase>& info) { return info.param.Name; });

// The schedule rotation belongs to each object: SHA-1 objects, reset before and alongside, never
// turn a SHA object into SHA-1, and the two differ wherever SHA-1 is right.
TEST(ShaSchedule, ShaStaysShaBesideSha1Objects) {
    THash_SHA1 sha1;
    THash_SHA sha;
    // Each step alternates between the two objects, so state shared between them would disturb one
    // of the digests. The later rounds repeat this with objects that have already finished a
    // message.
    for (int round = 0; round < 3; ++round) {
        sha1.Reset();
        sha.Reset();
        sha1.Update("abc", 3);
        sha.Update("abc", 3);
        sha1.Finish();
        sha.Finish();
        EXPECT_EQ(BytesToHex(Digest(sha)), "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880") << round;
        EXPECT_EQ(BytesToHex(Digest(sha1)), "A9993E364706816ABA3E25717850C26C9CD0D89D") << round;
    }
    for (const std::string& data : Inputs()) {
        sha.Reset();
        sha.Update(data.data(), static_cast<int32_t>(data.size()));
        sha.Finish();
        EXPECT_NE(Digest(sha), OpensslSha1(data)) << data.size() << " bytes";
    }
}

}  // namespace
