// A search over many types that ends at the first digest looked for: every type that finishes has
// the digest that HashStream gives it alone, the types still running when the search ends have
// none, and a failure or a stop ends the work cleanly.
#include "hash/hash_race.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "test_support.h"

using namespace quandrel;

namespace {

using Report = std::pair<int64_t, int64_t>;
const EachFinished kNeverEnds = [](size_t, const ByteString&) { return false; };

TEST(HashStreamUntil, EveryTypeThatFinishesHasTheDigestThatHashStreamGivesIt) {
    constexpr int64_t MiB = 1 << 20;
    std::vector<HashTypeItem> items;
    FillHashTypeList(items);
    std::vector<THashClass> every;
    for (const HashTypeItem& item : items) {
        every.push_back(item.Class);
    }
    // Fast types with the ones that see the bytes behind a piece and that depend on the split.
    const std::vector<THashClass> some =
        ClassesNamed({"XOR-32", "Square", "Message Digest 5", "CRC-32", "SHA-256"});
    struct Case {
        int64_t size;     // bytes the stream holds
        int64_t claimed;  // the size it reports
        const std::vector<THashClass>& classes;
    } cases[] = {
        {0, 0, every},
        {1, 1, every},
        {MiB + 1, MiB + 1, every},  // a 1-byte piece behind a whole chunk
        {3 * MiB + 4095, 3 * MiB + 4095, some},
        {2 * MiB + 5, 3 * MiB, some},       // the file shrank: the digest of what was read
        {MiB + 100000, MiB + 50001, some},  // only the size given is read
    };
    // One thread, two, and more threads than types, where free threads read the chunks ahead.
    for (const Case& c : cases) {
        for (int threads : {1, 2, 7}) {
            SCOPED_TRACE(std::to_string(c.size) + " of " + std::to_string(c.claimed) + " bytes on " +
                         std::to_string(threads) + " threads");
            const std::string data = RandomBytes(static_cast<size_t>(c.size));
            UnevenStream stream(data, c.claimed, -1, true);
            std::vector<Report> reports;
            const std::vector<std::optional<ByteString>> digests = HashStreamUntil(
                stream, stream.Size(), c.classes, threads,
                [&](int64_t current, int64_t maximal) { reports.emplace_back(current, maximal); },
                kNeverEnds);
            ASSERT_EQ(digests.size(), c.classes.size());
            for (size_t i = 0; i < c.classes.size(); ++i) {
                MemoryStream alone(data);
                ASSERT_TRUE(digests[i].has_value()) << c.classes[i]->ClassName;
                EXPECT_EQ(*digests[i], c.classes[i]->HashStream(alone, c.claimed, FormatCopy))
                    << c.classes[i]->ClassName;
            }
            ExpectProgressOverWhole(reports, c.claimed, std::min(c.size, c.claimed));
        }
    }
}

// A type that absorbs nothing until it is let go, so that it is surely still running when the
// other type's digest ends the search.
std::mutex gateMutex;
std::condition_variable gateOpened;
bool gateOpen = false;

class THash_Held final : public THash {
    QUANDREL_HASH_TYPE(THash_Held, 16)
public:
    static constexpr bool kTakesWholeChunks = true;
    void Reset() override {}
    void Finish() override {}
    const uint8_t* DigestBytes() const override { return m_digest; }

protected:
    void Absorb(const uint8_t*, int32_t, uint8_t) override {
        std::unique_lock lock(gateMutex);
        gateOpened.wait(lock, [] { return gateOpen; });
    }

private:
    uint8_t m_digest[16] = {};
};

TEST(HashStreamUntil, TheFirstDigestLookedForStopsTheTypesStillRunning) {
    gateOpen = false;
    const std::string data = RandomBytes(4 << 20);
    const std::vector<THashClass> classes = {&ClassOf<THash_Held>(), FindHashType("Message Digest 5")};
    MemoryStream alone(data);
    const ByteString md5 = classes[1]->HashStream(alone, -1, FormatCopy);
    UnevenStream stream(data, static_cast<int64_t>(data.size()), -1, true);
    std::vector<size_t> finished;
    const std::vector<std::optional<ByteString>> digests = HashStreamUntil(
        stream, stream.Size(), classes, 2, nullptr, [&](size_t index, const ByteString& digest) {
            std::lock_guard lock(gateMutex);
            finished.push_back(index);
            gateOpen = true;
            gateOpened.notify_all();
            return digest == md5;
        });
    EXPECT_EQ(finished, std::vector<size_t>{1});
    EXPECT_FALSE(digests[0].has_value()) << "stopped while running";
    EXPECT_EQ(digests[1], md5);
}

// A read error, an exception from the test, or progress that throws (the user cancelled) stops
// every thread; the exception leaves after the closing report.
TEST(HashStreamUntil, FailuresEndTheWorkAndRethrow) {
    const std::string data = RandomBytes(6 << 20);
    const std::vector<THashClass> classes = ClassesNamed({"Snefru-256", "CRC-32", "Tiger"});
    for (int64_t failAfter : {int64_t{0}, int64_t{(2 << 20) + 3}}) {
        for (int threads : {2, 5}) {  // also where the failing read is one read ahead
            UnevenStream failing(data, static_cast<int64_t>(data.size()), failAfter, true);
            std::vector<Report> reports;
            EXPECT_THROW(
                HashStreamUntil(
                    failing, failing.Size(), classes, threads,
                    [&](int64_t current, int64_t maximal) { reports.emplace_back(current, maximal); },
                    kNeverEnds),
                EFileError);
            EXPECT_EQ(reports.back(), Report(0, 0));
        }
    }

    struct Stopped {};
    UnevenStream stream(data, static_cast<int64_t>(data.size()), -1, true);
    EXPECT_THROW(HashStreamUntil(stream, stream.Size(), classes, 2, nullptr,
                                 [](size_t, const ByteString&) -> bool { throw Stopped{}; }),
                 Stopped);
    std::vector<Report> reports;
    EXPECT_THROW(HashStreamUntil(
                     stream, stream.Size(), classes, 2,
                     [&](int64_t current, int64_t maximal) {
                         reports.emplace_back(current, maximal);
                         if (reports.size() == 3) {
                             throw Stopped{};
                         }
                     },
                     kNeverEnds),
                 Stopped);
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports.back(), Report(0, 0));
}

// An input of one chunk or less is read once and hashed type after type on the calling thread,
// the fastest first once each type has been timed; the search ends at the digest looked for.
TEST(HashStreamUntil, ASmallInputGoesThroughItsTypesFastestFirst) {
    const std::string data = RandomBytes(64 << 10);
    const std::vector<THashClass> classes = ClassesNamed({"Snefru-256", "Sapphire II-256", "SHA-256"});
    std::vector<ByteString> alone;
    for (THashClass cls : classes) {
        MemoryStream stream(data);
        alone.push_back(cls->HashStream(stream, -1, FormatCopy));
    }
    for (int pass = 0; pass < 2; ++pass) {  // the first pass times every type
        MemoryStream stream(data);
        std::vector<size_t> tried;
        std::vector<Report> reports;
        const std::vector<std::optional<ByteString>> digests = HashStreamUntil(
            stream, stream.Size(), classes, 4,
            [&](int64_t current, int64_t maximal) { reports.emplace_back(current, maximal); },
            [&](size_t index, const ByteString& digest) {
                tried.push_back(index);
                return pass == 1 && digest == alone[2];
            });
        if (pass == 0) {
            for (size_t i = 0; i < classes.size(); ++i) {
                EXPECT_EQ(digests[i], alone[i]) << classes[i]->ClassName;
            }
        } else {
            EXPECT_EQ(tried, std::vector<size_t>{2}) << "SHA-256 is the fastest of the three";
            EXPECT_FALSE(digests[0].has_value());
            EXPECT_EQ(digests[2], alone[2]);
        }
        EXPECT_EQ(reports, (std::vector<Report>{{0, 64 << 10}, {64 << 10, 64 << 10}, {0, 0}}));
    }
}

}  // namespace
