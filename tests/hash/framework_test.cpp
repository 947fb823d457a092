// The one-shot operations of the hash framework: pieces, progress, errors, wiping.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "hash/formats.h"
#include "hash/hash.h"
#include "hash/hash_types.h"
#include "hash/md4.h"
#include "test_support.h"

using namespace quandrel;

namespace {

using Report = std::pair<int64_t, int64_t>;

// Records every progress report of one call, checking that each names the same sender.
class ProgressRecorder {
public:
    ProgressRecorder() {
        ProgressHandler = [this](const void* sender, int64_t current, int64_t maximal) {
            if (m_sender == nullptr) {
                m_sender = sender;
            }
            EXPECT_EQ(sender, m_sender);
            Reports.emplace_back(current, maximal);
        };
    }
    ~ProgressRecorder() { ProgressHandler = nullptr; }
    std::vector<Report> Reports;

private:
    const void* m_sender = nullptr;
};

// A stream that delivers some bytes and then fails as a disk with an I/O error would; read one
// chunk after the other, or at offsets by two threads at once.
class FailingStream : public TStream {
public:
    FailingStream(int64_t goodBytes, bool atOffsets) : m_good(goodBytes), m_atOffsets(atOffsets) {}
    int64_t Size() override { return 3 * m_good; }
    void SeekToStart() override { m_position = 0; }
    int64_t Read(uint8_t* buffer, int64_t count) override {
        const int64_t n = ReadAt(buffer, count, m_position);
        m_position += n;
        return n;
    }
    bool ReadsAtOffsets() const override { return m_atOffsets; }
    int64_t Position() override { return m_position; }
    int64_t ReadAt(uint8_t* buffer, int64_t count, int64_t offset) override {
        if (offset >= m_good) {
            throw EFileError("Datei test.bin kann nicht gelesen werden");
        }
        int64_t n = std::min(count, m_good - offset);
        std::fill(buffer, buffer + n, uint8_t{7});
        return n;
    }

private:
    int64_t m_good;
    bool m_atOffsets;
    int64_t m_position = 0;
};

// Hides a stream's reads at offsets, so that its chunks are read one after the other.
class OneAfterTheOther : public TStream {
public:
    explicit OneAfterTheOther(TStream& stream) : m_stream(stream) {}
    int64_t Size() override { return m_stream.Size(); }
    void SeekToStart() override { m_stream.SeekToStart(); }
    int64_t Read(uint8_t* buffer, int64_t count) override { return m_stream.Read(buffer, count); }

private:
    TStream& m_stream;
};

const HashClass& MD5() { return ClassOf<THash_MD5>(); }

TEST(HashFile, ReadsPiecesAndReportsProgress) {
    struct Case {
        size_t size;
        std::vector<Report> expected;
    } cases[] = {
        {10000, {{0, 10000}, {4096, 10000}, {8192, 10000}, {10000, 10000}, {0, 0}}},
        {0, {{0, 0}, {0, 0}}},
        {4096, {{0, 4096}, {4096, 4096}, {0, 0}}},
    };
    for (const Case& c : cases) {
        TempFile file(std::string(c.size, 'q'));
        ProgressRecorder recorder;
        EXPECT_EQ(MD5().HashFile(file.Path(), FormatHex),
                  MD5().HashText(std::string(c.size, 'q'), FormatHex));
        EXPECT_EQ(recorder.Reports, c.expected) << c.size;
    }
}

TEST(HashFile, ReadsOnlyTheSizeTheStreamWasGiven) {
    std::string data(10000, 'x');
    MemoryStream stream(data);
    EXPECT_EQ(MD5().HashStream(stream, 5000, FormatHex), MD5().HashText(data.substr(0, 5000), FormatHex));
    // A negative size rewinds and takes the whole stream.
    EXPECT_EQ(MD5().HashStream(stream, -1, FormatHex), MD5().HashText(data, FormatHex));
}

TEST(HashFile, StreamThatEndsEarlyGivesTheDigestOfWhatWasRead) {
    std::string data(3000, 'y');
    MemoryStream stream(data);
    ProgressRecorder recorder;
    EXPECT_EQ(MD5().HashStream(stream, 10000, FormatHex), MD5().HashText(data, FormatHex));
    EXPECT_EQ(recorder.Reports, (std::vector<Report>{{0, 10000}, {3000, 10000}, {0, 0}}));
}

TEST(HashFile, AFileThatSaysItIsEmptyIsReadToItsEnd) {
    // A pseudo-file: its size reads as 0, its content is made as it is read.
    const std::string path = "/proc/self/cmdline";
    ASSERT_EQ(std::filesystem::file_size(path), 0u);
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(MD5().HashFile(path, FormatHex), MD5().HashText(content, FormatHex));
    // A file that is really empty stays empty.
    TempFile empty("");
    EXPECT_EQ(MD5().HashFile(empty.Path(), FormatHex), MD5().HashText("", FormatHex));
}

TEST(HashFile, MissingFileOrFolderCannotBeOpened) {
    TempFile file("x");
    std::string folder = std::filesystem::path(file.Path()).parent_path().string();
    for (const std::string& path : {folder + "/missing.bin", folder}) {
        ProgressRecorder recorder;
        try {
            MD5().HashFile(path, FormatHex);
            FAIL() << path;
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()), "Datei " + path + " kann nicht geöffnet werden");
        }
        EXPECT_TRUE(recorder.Reports.empty());
    }
}

TEST(HashFile, ReadErrorRaisesAfterTheClosingReport) {
    // The whole pieces read before the failure are hashed and reported; the bytes after them wait
    // for the rest of their piece, which never comes. Also when the reading runs ahead of the hashing.
    for (bool atOffsets : {false, true}) {
        for (int64_t good : {int64_t{100}, int64_t{5000}, int64_t{(1 << 20) + 5000}, int64_t{3 << 20}}) {
            FailingStream stream(good, atOffsets);
            ProgressRecorder recorder;
            EXPECT_THROW(MD5().HashStream(stream, -1, FormatHex), EFileError);
            std::vector<Report> expected{{0, 3 * good}};
            for (int64_t done = 4096; done <= good; done += 4096) {
                expected.emplace_back(done, 3 * good);
            }
            expected.emplace_back(0, 0);
            EXPECT_EQ(recorder.Reports, expected) << good << (atOffsets ? " at offsets" : "");
        }
    }
}

TEST(HashObject, WipesDigestWhenDestroyedAndBlockBufferAfterFinish) {
    alignas(THash_MD5) unsigned char storage[sizeof(THash_MD5)];
    auto* hash = new (storage) THash_MD5;
    hash->Reset();
    const std::string tail(63, '\xAB');  // stays in the block buffer until Finish
    hash->Update(tail.data(), static_cast<int32_t>(tail.size()));
    hash->Finish();
    EXPECT_EQ(std::search(storage, storage + sizeof storage, tail.begin(), tail.begin() + 8),
              storage + sizeof storage);

    const uint8_t* digest = hash->DigestBytes();
    const size_t offset = static_cast<size_t>(digest - storage);
    ASSERT_LE(offset + 16, sizeof storage);
    EXPECT_NE(std::count(storage + offset, storage + offset + 16, 0), 16);
    hash->~THash_MD5();
    EXPECT_EQ(std::count(storage + offset, storage + offset + 16, 0), 16);
}

TEST(HashText, EmptyAndShortTexts) {
    EXPECT_EQ(ClassOf<THash_MD4>().HashText("", FormatHex), "31D6CFE0D16AE931B73C59D7E0C089C0");
    EXPECT_EQ(MD5().HashText("", FormatHex), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MD5().HashText("abc", FormatCopy),
              std::string("\x90\x01\x50\x98\x3C\xD2\x4F\xB0\xD6\x96\x3F\x7D\x28\xE1\x7F\x72", 16));
}

}  // namespace

namespace {

// The pieces as one 4096-byte piece buffer gives them, the reference for the chunked reader.
std::string HashInPieceBuffer(const HashClass& cls, const std::string& data) {
    auto hash = cls.Create();
    hash->Reset();
    std::vector<uint8_t> piece(4097, 0);
    for (size_t pos = 0; pos < data.size(); pos += 4096) {
        size_t n = std::min<size_t>(4096, data.size() - pos);
        std::memcpy(piece.data(), data.data() + pos, n);
        hash->Update(piece.data(), static_cast<int32_t>(n), piece[n]);
    }
    hash->Finish();
    return std::string(reinterpret_cast<const char*>(hash->DigestBytes()), hash->DigestSize());
}

TEST(HashStream, ChunkedReadingKeepsThePiecesAcrossChunkBoundaries) {
    // XOR-32 shows every slip in the pieces or their stale byte; read at offsets by two threads
    // and one chunk after the other.
    const THashClass xor32 = FindHashType("XOR-32");
    ASSERT_NE(xor32, nullptr);
    for (size_t size : {size_t{1}, size_t{4097}, size_t{1} << 20, (size_t{1} << 20) + 1,
                        (size_t{1} << 20) + 4097, (size_t{3} << 20) + 1}) {
        const std::string data = RandomBytes(size);
        MemoryStream stream(data);
        OneAfterTheOther sequential(stream);
        EXPECT_EQ(xor32->HashStream(stream, -1, FormatCopy), HashInPieceBuffer(*xor32, data)) << size;
        EXPECT_EQ(xor32->HashStream(sequential, -1, FormatCopy), HashInPieceBuffer(*xor32, data)) << size;
    }
}

TEST(HashStream, EveryTypeGetsTheDigestOfItsPieces) {
    // Whole chunks or pieces handed over in one call per chunk: each type's digest is the one that
    // Update per 4096-byte piece gives, at a chunk's end and just past it.
    for (size_t size : {size_t{4097}, (size_t{1} << 20) + 1}) {
        const std::string data = RandomBytes(size);
        for (const HashTypeEntry& type : HashTypeList()) {
            MemoryStream stream(data);
            EXPECT_EQ(type.Class->HashStream(stream, -1, FormatCopy), HashInPieceBuffer(*type.Class, data))
                << type.Text << " " << size;
        }
    }
}

}  // namespace
