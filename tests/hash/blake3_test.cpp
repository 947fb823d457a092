// BLAKE3 through every vector path the processor has and the portable one: known digests of the
// patterned inputs around chunk and tree boundaries, random inputs in uneven pieces against the
// b3sum program, the lane kernels at chunk counters that carry into the high word, and several
// threads sharing the engine threads at once.
#include "hash/blake3.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hash/blake3_kernels.h"
#include "hash/cpu_features.h"
#include "hash/formats.h"

using namespace quandrel;

namespace {

// Each path the machine can run, as the feature set that makes it the widest one allowed.
struct Path {
    const char* Name;
    CpuFeatures Allowed;
};

std::vector<Path> MachinePaths() {
    const CpuFeatures& cpu = DetectedCpu();
    std::vector<Path> paths = {{"portable", CpuFeatures{}}};
    if (cpu.sse41) {
        paths.push_back({"SSE4.1", CpuFeatures{.sse41 = true}});
    }
    if (cpu.avx2) {
        paths.push_back({"AVX2", CpuFeatures{.sse41 = true, .avx2 = true}});
    }
    if (cpu.avx512) {
        paths.push_back({"AVX-512", CpuFeatures{.sse41 = true, .avx2 = true, .avx512 = true}});
    }
    return paths;
}

class PathScope {
public:
    explicit PathScope(const Path& path) { RestrictCpuFeatures(path.Allowed); }
    ~PathScope() { UseAllCpuFeatures(); }
};

std::string Hex(const uint8_t* bytes, size_t n) {
    static const char* kDigits = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < n; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

// Feeds data to a fresh or reused hash in the given pieces (the last piece takes the rest).
std::string Digest(THash_BLAKE3& hash, const std::string& data, const std::vector<size_t>& pieces = {}) {
    hash.Reset();
    size_t pos = 0;
    for (size_t piece : pieces) {
        const size_t n = std::min(piece, data.size() - pos);
        hash.Update(data.data() + pos, static_cast<int32_t>(n));
        pos += n;
    }
    hash.Update(data.data() + pos, static_cast<int32_t>(data.size() - pos));
    hash.Finish();
    return Hex(hash.DigestBytes(), THash_BLAKE3::kDigestSize);
}

std::string Patterned(size_t n) {
    std::string data(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        data[i] = static_cast<char>(i % 251);
    }
    return data;
}

// ---- Known digests ----

struct KnownDigest {
    size_t Length;
    const char* Hex;
};

// Bytes i % 251 of each length; digests computed with b3sum 1.2.0.
constexpr KnownDigest kKnown[] = {
    {0, "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262"},
    {1, "2d3adedff11b61f14c886e35afa036736dcd87a74d27b5c1510225d0f592e213"},
    {1023, "10108970eeda3eb932baac1428c7a2163b0e924c9a9e25b35bba72b28f70bd11"},
    {1024, "42214739f095a406f3fc83deb889744ac00df831c10daa55189b5d121c855af7"},
    {1025, "d00278ae47eb27b34faecf67b4fe263f82d5412916c1ffd97c8cb7fb814b8444"},
    {2048, "e776b6028c7cd22a4d0ba182a8bf62205d2ef576467e838ed6f2529b85fba24a"},
    {2049, "5f4d72f40d7a5f82b15ca2b2e44b1de3c2ef86c426c95c1af0b6879522563030"},
    {3072, "b98cb0ff3623be03326b373de6b9095218513e64f1ee2edd2525c7ad1e5cffd2"},
    {3073, "7124b49501012f81cc7f11ca069ec9226cecb8a2c850cfe644e327d22d3e1cd3"},
    {4096, "015094013f57a5277b59d8475c0501042c0b642e531b0a1c8f58d2163229e969"},
    {4097, "9b4052b38f1c5fc8b1f9ff7ac7b27cd242487b3d890d15c96a1c25b8aa0fb995"},
    {5120, "9cadc15fed8b5d854562b26a9536d9707cadeda9b143978f319ab34230535833"},
    {5121, "628bd2cb2004694adaab7bbd778a25df25c47b9d4155a55f8fbd79f2fe154cff"},
    {6144, "3e2e5b74e048f3add6d21faab3f83aa44d3b2278afb83b80b3c35164ebeca205"},
    {6145, "f1323a8631446cc50536a9f705ee5cb619424d46887f3c376c695b70e0f0507f"},
    {7168, "61da957ec2499a95d6b8023e2b0e604ec7f6b50e80a9678b89d2628e99ada77a"},
    {7169, "a003fc7a51754a9b3c7fae0367ab3d782dccf28855a03d435f8cfe74605e7817"},
    {8192, "aae792484c8efe4f19e2ca7d371d8c467ffb10748d8a5a1ae579948f718a2a63"},
    {8193, "bab6c09cb8ce8cf459261398d2e7aef35700bf488116ceb94a36d0f5f1b7bc3b"},
    {16384, "f875d6646de28985646f34ee13be9a576fd515f76b5b0a26bb324735041ddde4"},
    {31744, "62b6960e1a44bcc1eb1a611a8d6235b6b4b78f32e7abc4fb4c6cdcce94895c47"},
    {102400, "bc3e3d41a1146b069abffad3c0d44860cf664390afce4d9661f7902e7943e085"},
};

TEST(Blake3Test, KnownDigestsOnEveryPathWholeAndByteByByteStart) {
    for (const Path& path : MachinePaths()) {
        PathScope scope(path);
        THash_BLAKE3 hash;  // reused: Reset must clear everything the input before left
        for (const KnownDigest& known : kKnown) {
            const std::string data = Patterned(known.Length);
            EXPECT_EQ(Digest(hash, data), known.Hex) << path.Name << ", " << known.Length << " bytes";
            // Single bytes first, then 4096-byte pieces: the way the file reader hands them over.
            EXPECT_EQ(Digest(hash, data, {1, 1, 1, 4096, 4096, 4096, 4096}), known.Hex)
                << path.Name << ", " << known.Length << " bytes in pieces";
        }
    }
}

TEST(Blake3Test, TextThroughTheClass) {
    EXPECT_EQ(ClassOf<THash_BLAKE3>().HashText("abc", FormatHex),
              "6437B3AC38465133FFB63B75273A8DB548C558465D79DB03FD359C6CD5BD9D85");
    EXPECT_TRUE(ClassOf<THash_BLAKE3>().TakesWholeChunks);
}

// ---- Against b3sum ----

// A fresh folder, removed with everything in it at the end of the test.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quandrel-blake3-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_path = pattern;
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    std::string File(size_t i) const { return m_path + "/" + std::to_string(i); }

private:
    std::string m_path;
};

// b3sum's digests of the files, in order; empty when b3sum cannot be run.
std::vector<std::string> B3sum(const std::vector<std::string>& files) {
    std::string command = "b3sum --no-names";
    for (const std::string& file : files) {
        command += " '" + file + "'";
    }
    std::vector<std::string> digests;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return digests;
    }
    char line[128];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        digests.emplace_back(line, std::min<size_t>(64, std::strlen(line)));
    }
    if (::pclose(pipe) != 0) {
        digests.clear();
    }
    return digests;
}

std::string RandomBytes(std::mt19937_64& random, size_t n) {
    std::string data(n + 8, '\0');
    for (size_t i = 0; i < n; i += 8) {
        const uint64_t word = random();
        std::memcpy(&data[i], &word, 8);
    }
    data.resize(n);
    return data;
}

// Mostly short inputs around chunk and batch sizes, some of hundreds of KiB (a run large enough
// to share with the second core), a few of MiB (several rounds).
size_t RandomLength(std::mt19937_64& random, int i) {
    const size_t limit = i % 50 == 0 ? 3 << 20 : i % 4 == 3 ? 300 << 10 : 40 << 10;
    return std::uniform_int_distribution<size_t>(0, limit)(random);
}

// Uneven pieces: single bytes, odd lengths, reader-sized pieces and whole MiB runs mixed.
std::vector<size_t> RandomPieces(std::mt19937_64& random, size_t total) {
    std::vector<size_t> pieces;
    for (size_t pos = 0; pos < total;) {
        size_t n = 0;
        switch (random() % 5) {
            case 0:
                n = random() % 3;
                break;
            case 1:
                n = random() % 2000;
                break;
            case 2:
                n = 4096;
                break;
            case 3:
                n = random() % 40000;
                break;
            default:
                n = 1 + random() % (2 << 20);
                break;
        }
        pieces.push_back(n);
        pos += n;
    }
    return pieces;
}

TEST(Blake3Test, RandomInputsInUnevenPiecesMatchB3sumOnEveryPath) {
    std::mt19937_64 random(17);
    Folder folder;
    std::vector<std::string> inputs;
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i) {
        inputs.push_back(RandomBytes(random, RandomLength(random, i)));
        files.push_back(folder.File(i));
        std::ofstream(files.back(), std::ios::binary) << inputs.back();
    }
    const std::vector<std::string> expected = B3sum(files);
    ASSERT_EQ(expected.size(), inputs.size()) << "the b3sum program (Debian package b3sum) must be installed";

    for (const Path& path : MachinePaths()) {
        PathScope scope(path);
        THash_BLAKE3 hash;
        for (size_t i = 0; i < inputs.size(); ++i) {
            EXPECT_EQ(Digest(hash, inputs[i], RandomPieces(random, inputs[i].size())), expected[i])
                << path.Name << ", input " << i << " of " << inputs[i].size() << " bytes";
        }
    }
    // The whole way through the engine's file reader.
    for (size_t i = 0; i < 8; ++i) {
        std::string upper = expected[i];
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(ClassOf<THash_BLAKE3>().HashFile(files[i], FormatHex), upper) << "file " << i;
    }
}

// ---- The kernels ----

// Each vector kernel against the portable one on random chunks and parents, with chunk counters
// whose low word wraps within the lanes.
TEST(Blake3Test, LaneKernelsMatchPortableAcrossTheCounterCarry) {
    using namespace blake3;
    std::mt19937_64 random(3);
    const std::string input = RandomBytes(random, 16 * kChunkLength);
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    for (const CpuPath<LaneKernel>& path : LaneKernels()) {
        if (!path.Usable(DetectedCpu())) {
            continue;
        }
        const LaneKernel& kernel = path.Run;
        for (uint64_t counter : {uint64_t{0}, uint64_t{0xFFFFFFFF} - 2, uint64_t{0x123456789ABCDEF0}}) {
            std::vector<uint8_t> got(kernel.Lanes * kCvLength);
            std::vector<uint8_t> want(kernel.Lanes * kCvLength);
            kernel.Chunks(bytes, counter, got.data());
            for (size_t lane = 0; lane < kernel.Lanes; ++lane) {
                ChunksPortable(bytes + lane * kChunkLength, counter + lane, want.data() + lane * kCvLength);
            }
            EXPECT_EQ(got, want) << path.Name << " chunks at counter " << counter;
        }
        std::vector<uint8_t> got(kernel.Lanes * kCvLength);
        std::vector<uint8_t> want(kernel.Lanes * kCvLength);
        kernel.Parents(bytes, got.data());
        for (size_t lane = 0; lane < kernel.Lanes; ++lane) {
            ParentsPortable(bytes + lane * kBlockLength, want.data() + lane * kCvLength);
        }
        EXPECT_EQ(got, want) << path.Name << " parents";
    }
}

// ---- Engine threads ----

// Several hashes with large Updates at once: each offers its rounds to the engine threads, which
// take what they can; every digest stays right.
TEST(Blake3Test, ConcurrentLargeUpdatesShareTheEngineThreads) {
    std::mt19937_64 random(5);
    const std::string data = RandomBytes(random, 3 * 1024 * 1024 + 123);
    Folder folder;
    std::ofstream(folder.File(0), std::ios::binary) << data;
    const std::vector<std::string> expected = B3sum({folder.File(0)});
    ASSERT_EQ(expected.size(), 1u) << "the b3sum program (Debian package b3sum) must be installed";

    std::vector<std::string> digests(3);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < digests.size(); ++t) {
        threads.emplace_back([&, t] {
            THash_BLAKE3 hash;
            for (int round = 0; round < 2; ++round) {
                digests[t] = Digest(hash, data, {1 << 20, 1 << 20, 1 << 20});
                if (digests[t] != expected[0]) {
                    return;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::string& digest : digests) {
        EXPECT_EQ(digest, expected[0]);
    }
}

}  // namespace
