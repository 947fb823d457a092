// BLAKE3 over streams that read at offsets, which it reads in spans on the engine threads: the
// digest of what was delivered at every span, thread and window boundary on 1, 2, 3 and 16 threads,
// from a stream position other than the start, for streams that end early, and after a read error
// with the progress told up to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hash/blake3.h"
#include "hash/engine_pool.h"
#include "hash/formats.h"
#include "test_support.h"

using namespace quandrel;

namespace {

const HashClass& Blake3() { return ClassOf<THash_BLAKE3>(); }

std::string DigestOf(std::string_view data) {
    THash_BLAKE3 hash;
    hash.Reset();
    for (size_t pos = 0; pos < data.size(); pos += 1 << 20) {
        const size_t n = std::min<size_t>(1 << 20, data.size() - pos);
        hash.Update(data.data() + pos, static_cast<int32_t>(n));
    }
    hash.Finish();
    return std::string(reinterpret_cast<const char*>(hash.DigestBytes()), THash_BLAKE3::kDigestSize);
}

// Bytes read at offsets: the stream claims `claimed` bytes, delivers the first `delivered` of data
// and fails on any read from `failsAt` on.
class ShortStream : public TStream {
public:
    ShortStream(const std::string& data, int64_t claimed, int64_t delivered, int64_t failsAt)
        : m_data(data), m_claimed(claimed), m_delivered(delivered), m_failsAt(failsAt) {}
    int64_t Size() override { return m_claimed; }
    void SeekToStart() override {}
    int64_t Read(uint8_t*, int64_t) override { return 0; }
    bool ReadsAtOffsets() const override { return true; }
    int64_t ReadAt(uint8_t* buffer, int64_t count, int64_t offset) override {
        if (offset >= m_failsAt) {
            throw EFileError("Datei test.bin kann nicht gelesen werden");
        }
        const int64_t n = std::clamp<int64_t>(std::min(m_delivered, m_failsAt) - offset, 0, count);
        std::memcpy(buffer, m_data.data() + offset, static_cast<size_t>(n));
        return n;
    }

private:
    const std::string& m_data;
    int64_t m_claimed;
    int64_t m_delivered;
    int64_t m_failsAt;
};

constexpr int64_t kSpan = 256 << 10;
constexpr int64_t kWindow = 64 * kSpan;

TEST(Blake3Stream, DigestOfTheBytesAtEverySpanAndWindowBoundary) {
    const std::string data = RandomBytes(static_cast<size_t>(kWindow + 3 * kSpan));
    for (int64_t size : {kSpan, kSpan + 1, 2 * kSpan - 1, 2 * kSpan, 2 * kSpan + 1, kWindow, kWindow + 1,
                         kWindow + kSpan, kWindow + kSpan + 1}) {
        MemoryStream stream(data);
        EXPECT_EQ(Blake3().HashStream(stream, size, FormatCopy),
                  DigestOf(std::string_view(data).substr(0, size)))
            << size;
    }
    // From a position other than the start.
    MemoryStream stream(data);
    uint8_t skipped[1000];
    ASSERT_EQ(stream.Read(skipped, sizeof skipped), 1000);
    EXPECT_EQ(Blake3().HashStream(stream, 3 * kSpan, FormatCopy),
              DigestOf(std::string_view(data).substr(1000, 3 * kSpan)));
}

// The one-thread digest of every size where the work is cut differently on `threads` threads: a
// thread joins for each 4 spans, and the threads run at most 16 spans each (64 at least) ahead of
// the tree, where they wait for it.
TEST(Blake3Stream, EveryThreadCountGivesTheOneThreadDigest) {
    const std::string data = RandomBytes(static_cast<size_t>(256 * kSpan + 2 * kSpan));
    for (int threads : {1, 2, 3, 16}) {
        const int64_t joined = 4 * threads * kSpan;  // from here on all threads take part
        const int64_t window = std::max(64, 16 * threads) * kSpan;
        for (int64_t size : {kSpan + 1, joined - 1, joined, joined + 1, window - 1, window, window + 1,
                             window + kSpan, window + kSpan + 1}) {
            SetHashThreadCount(1);
            const std::string expected = DigestOf(std::string_view(data).substr(0, size));
            SetHashThreadCount(threads);
            MemoryStream stream(data);
            EXPECT_EQ(Blake3().HashStream(stream, size, FormatCopy), expected)
                << threads << " threads, " << size;
        }
    }
    SetHashThreadCount(0);
}

TEST(Blake3Stream, StreamThatEndsEarlyGivesTheDigestOfWhatItDelivered) {
    // Ends inside a span, right after a whole span (which must then end the tree), and right
    // after a whole round.
    const std::string data = RandomBytes(static_cast<size_t>(kWindow + 4 * kSpan));
    for (int64_t delivered : {int64_t{0}, kSpan + 5000, 2 * kSpan, kWindow, kWindow + kSpan}) {
        ShortStream stream(data, kWindow + 4 * kSpan, delivered, INT64_MAX);
        EXPECT_EQ(Blake3().HashStream(stream, -1, FormatCopy),
                  DigestOf(std::string_view(data).substr(0, static_cast<size_t>(delivered))))
            << delivered;
    }
}

TEST(Blake3Stream, ReadErrorRaisesAfterTheWholePiecesBeforeItAreTold) {
    const std::string data = RandomBytes(static_cast<size_t>(4 * kSpan));
    for (int64_t failsAt : {int64_t{0}, kSpan + 5000, 2 * kSpan}) {
        ShortStream stream(data, 4 * kSpan, 4 * kSpan, failsAt);
        std::vector<int64_t> told;
        ProgressHandler = [&](const void*, int64_t current, int64_t) { told.push_back(current); };
        EXPECT_THROW(Blake3().HashStream(stream, -1, FormatCopy), EFileError) << failsAt;
        ProgressHandler = nullptr;
        ASSERT_GE(told.size(), 2u);
        EXPECT_EQ(told[told.size() - 2], failsAt - failsAt % 4096) << failsAt;
    }
}

// A progress report that throws (the user cancelled) ends the work on every thread; the exception
// leaves once no thread reads any more.
TEST(Blake3Stream, ThrowingProgressStopsEveryThread) {
    const std::string data = RandomBytes(static_cast<size_t>(160 * kSpan));
    struct Cancelled {};
    for (int threads : {2, 16}) {
        SetHashThreadCount(threads);
        MemoryStream stream(data);
        int reports = 0;
        ProgressHandler = [&](const void*, int64_t current, int64_t) {
            if (current > 0 && ++reports == 1) {
                throw Cancelled{};
            }
        };
        EXPECT_THROW(Blake3().HashStream(stream, -1, FormatCopy), Cancelled) << threads << " threads";
        ProgressHandler = nullptr;
    }
    SetHashThreadCount(0);
}

}  // namespace
