// The published MD5, SHA-1, RIPEMD-160 and Tiger of the sums command line beside md5sum, sha1sum and
// rhash on files around the size where the first 28 types' length field departs (512 MiB), and
// those types keeping their own digests there. Beyond 4 GiB the engine tests check the length
// field through the byte counter. The large files are sparse, so they cost no disk space.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/md5.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The first 28 types' MD5 and SHA-1 of `size` zero bytes, computed by OpenSSL with the high half
// of its bit counter dropped before the final block.
template <class Ctx>
std::string ZerosWithLow32BitLength(int (*init)(Ctx*), int (*update)(Ctx*, const void*, size_t),
                                    int (*final)(unsigned char*, Ctx*), size_t digestSize, int64_t size) {
    Ctx ctx;
    init(&ctx);
    const std::string zeros(static_cast<size_t>(kMiB), '\0');
    for (int64_t left = size; left > 0; left -= kMiB) {
        update(&ctx, zeros.data(), static_cast<size_t>(std::min(left, kMiB)));
    }
    ctx.Nh = 0;
    std::string digest(digestSize, '\0');
    final(reinterpret_cast<unsigned char*>(digest.data()), &ctx);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : digest) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

class StandardDigestsCompare : public testing::Test {
protected:
    StandardDigestsCompare() {
        char pattern[] = "/tmp/quandrel-standard-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    ~StandardDigestsCompare() override { std::filesystem::remove_all(m_folder); }

    // A file of `size` bytes: "x" for one byte, zeros (a hole) for more.
    std::string MakeFile(const std::string& name, int64_t size) const {
        const std::string path = m_folder + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        if (size == 1) {
            EXPECT_EQ(::write(fd, "x", 1), 1);
        } else {
            EXPECT_EQ(::ftruncate(fd, size), 0);
        }
        ::close(fd);
        return path;
    }

    std::string m_folder;
};

struct Sized {
    const char* Name;
    int64_t Size;
    bool Large;
};

const Sized kSizes[] = {
    {"empty", 0, false},
    {"one", 1, false},
    {"below", 511 * kMiB, true},
    {"above", 512 * kMiB + 1, true},
};

bool SkipLargeFiles() {
#if defined(__SANITIZE_ADDRESS__)
    return true;  // the instrumented program hashes hundreds of MiB too slowly for the test run
#else
    return false;
#endif
}

TEST_F(StandardDigestsCompare, ShortNamesGiveWhatMd5sumSha1sumAndRhashPrint) {
    for (const Sized& s : kSizes) {
        if (s.Large && SkipLargeFiles()) {
            continue;
        }
        SCOPED_TRACE(s.Name);
        const std::string path = MakeFile(s.Name, s.Size);
        const ProgramRun ours =
            RunProcess({QUANDREL_PROGRAM, "-a", "md5", "-a", "sha1", "-a", "rmd160", "-a", "tiger", path});
        ASSERT_EQ(ours.Status, 0) << ours.Errors;
        const std::vector<std::string> lines = Lines(ours.Output);
        ASSERT_EQ(lines.size(), 4u) << ours.Output;
        EXPECT_EQ(lines[0] + "\n", RunProcess({"md5sum", path}).Output);
        EXPECT_EQ(lines[1] + "\n", RunProcess({"sha1sum", path}).Output);
        // One read of the file for both of rhash's types.
        EXPECT_EQ(lines[2] + "\n" + lines[3] + "\n",
                  RunProcess({"rhash", "-p", "%{ripemd160}  %p\\n%{tiger}  %p\\n", path}).Output);
    }
}

TEST_F(StandardDigestsCompare, FirstTypesKeepTheirDigestsPastTheThreshold) {
    if (SkipLargeFiles()) {
        GTEST_SKIP() << "large files are hashed in the optimised build only";
    }
    for (const Sized& s : kSizes) {
        if (!s.Large) {
            continue;
        }
        SCOPED_TRACE(s.Name);
        const std::string path = MakeFile(s.Name, s.Size);
        const ProgramRun first =
            RunProcess({QUANDREL_PROGRAM, "-a", "Message Digest 5", "-a", "Secure Hash Algorithm 1", "-a",
                        "Ripe Message Digest 160", path});
        const ProgramRun published =
            RunProcess({QUANDREL_PROGRAM, "-a", "md5", "-a", "sha1", "-a", "rmd160", path});
        ASSERT_EQ(first.Status, 0) << first.Errors;
        const std::vector<std::string> firstLines = Lines(first.Output);
        const std::vector<std::string> publishedLines = Lines(published.Output);
        ASSERT_EQ(firstLines.size(), 3u);
        ASSERT_EQ(publishedLines.size(), 3u);
        const bool departs = s.Size >= 512 * kMiB;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(firstLines[i] != publishedLines[i], departs) << firstLines[i];
        }
        // Past the threshold, what md5sum wrote checks as OK, with the list's name telling the type
        // and without: the search without a type meets the published MD5 after the first 28.
        for (const char* list : {"MD5SUMS", "checksums.txt"}) {
            if (!departs) {
                break;
            }
            const std::string listPath = m_folder + "/" + list;
            std::ofstream(listPath) << RunProcess({"md5sum", path}).Output;
            const ProgramRun check = RunProcess({QUANDREL_PROGRAM, "-c", listPath});
            EXPECT_EQ(check.Output, path + ": OK\n") << list << ": " << check.Errors;
            EXPECT_EQ(check.Status, 0) << list;
        }
        if (departs) {
            EXPECT_EQ(firstLines[0].substr(0, 32),
                      ZerosWithLow32BitLength<MD5_CTX>(MD5_Init, MD5_Update, MD5_Final, 16, s.Size));
            EXPECT_EQ(firstLines[1].substr(0, 40),
                      ZerosWithLow32BitLength<SHA_CTX>(SHA1_Init, SHA1_Update, SHA1_Final, 20, s.Size));
        }
    }
}

}  // namespace
