// Hashing one stream with many types at once: each type gets the digest that HashStream gives it
// alone, whatever the reads deliver, and a failure or a stop ends the work cleanly.
#include "hash/hash_each.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "test_support.h"

using namespace quandrel;

namespace {

std::vector<THashClass> EveryClass() {
    std::vector<HashTypeItem> items;
    FillHashTypeList(items);
    std::vector<THashClass> classes;
    for (const HashTypeItem& item : items) {
        classes.push_back(item.Class);
    }
    return classes;
}

using Report = std::pair<int64_t, int64_t>;

TEST(HashStreamWithEach, EveryTypeGetsTheDigestThatHashStreamGivesIt) {
    constexpr int64_t MiB = 1 << 20;
    const std::vector<THashClass> every = EveryClass();
    // Fast types with the ones that see the bytes behind a piece and that depend on the split.
    const std::vector<THashClass> some = ClassesNamed({"XOR-32", "Square", "Message Digest 5", "CRC-32"});
    struct Case {
        int64_t size;     // bytes the stream holds
        int64_t claimed;  // the size it reports
        const std::vector<THashClass>& classes;
        int threads;
    } cases[] = {
        {0, 0, every, 2},
        {1, 1, every, 1},
        {4097, 4097, every, 3},
        {MiB + 1, MiB + 1, every, 2},  // a 1-byte piece behind a whole chunk
        {5 * MiB + 4095, 5 * MiB + 4095, some, 2},
        {17 * MiB + 4095, 17 * MiB + 4095, some, 2},  // every chunk buffer taken more than once
        {17 * MiB + 1, 17 * MiB + 1, some, 16},       // more threads than chunks in flight
        {2 * MiB + 5, 3 * MiB, some, 2},              // the file shrank: the digest of what was read
        {3 * MiB + 7, std::numeric_limits<int64_t>::max(), some, 3},  // read to its end
        {100000, 50001, some, 2},                                     // only the size given is read
        {3 * MiB, 3 * MiB, {}, 2},                                    // no type at all still reads to the end
    };
    // A stream read at offsets is read by every thread, its chunks in any order.
    for (const bool atOffsets : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.size) + " of " + std::to_string(c.claimed) + " bytes, " +
                         std::to_string(c.classes.size()) + " types, " + std::to_string(c.threads) +
                         " threads" + (atOffsets ? ", at offsets" : ""));
            const std::string data = RandomBytes(static_cast<size_t>(c.size));
            UnevenStream stream(data, c.claimed, -1, atOffsets);
            std::vector<Report> reports;
            const std::vector<ByteString> digests = HashStreamWithEach(
                stream, stream.Size(), c.classes, c.threads,
                [&](int64_t current, int64_t maximal) { reports.emplace_back(current, maximal); });
            ASSERT_EQ(digests.size(), c.classes.size());
            for (size_t i = 0; i < c.classes.size(); ++i) {
                MemoryStream alone(data);
                EXPECT_EQ(digests[i], c.classes[i]->HashStream(alone, c.claimed, FormatCopy))
                    << c.classes[i]->ClassName;
            }
            ExpectProgressOverWhole(reports, c.claimed, std::min(c.size, c.claimed));
        }
    }
}

// A read error, or progress that throws (the user cancelled), stops every thread; the exception
// leaves after the closing report.
TEST(HashStreamWithEach, ReadErrorOrThrowingProgressEndsTheWorkAndRethrows) {
    const std::string data = RandomBytes(6 << 20);
    const std::vector<THashClass> classes = ClassesNamed({"Snefru-256", "CRC-32", "Tiger"});
    for (const bool atOffsets : {false, true}) {
        for (int64_t failAfter : {int64_t{0}, int64_t{(2 << 20) + 3}}) {
            UnevenStream failing(data, static_cast<int64_t>(data.size()), failAfter, atOffsets);
            std::vector<Report> reports;
            EXPECT_THROW(HashStreamWithEach(failing, failing.Size(), classes, 2,
                                            [&](int64_t current, int64_t maximal) {
                                                reports.emplace_back(current, maximal);
                                            }),
                         EFileError);
            EXPECT_EQ(reports.back(), Report(0, 0));
        }
    }

    struct Stopped {};
    UnevenStream stream(data, static_cast<int64_t>(data.size()));
    std::vector<Report> reports;
    EXPECT_THROW(HashStreamWithEach(stream, stream.Size(), classes, 2,
                                    [&](int64_t current, int64_t maximal) {
                                        reports.emplace_back(current, maximal);
                                        if (reports.size() == 3) {
                                            throw Stopped{};
                                        }
                                    }),
                 Stopped);
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports.back(), Report(0, 0));
}

}  // namespace
