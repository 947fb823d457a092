// The ordered hasher on the engine pool: results in the order given whatever the threads do, on
// one thread (the submitter alone), two and sixteen; failures in their place; at most `window`
// files between submission and delivery; and a run that stops at a delivery that throws, with
// nothing delivered after it and every file begun waited for.
#include "sums/ordered_hasher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hash/engine_pool.h"
#include "hash/formats.h"
#include "hash/md4.h"

using namespace quandrel;
using namespace quandrel::sums;

namespace {

// File i of the fixture: its bytes, whether it opens, whether its read fails, and a pause that
// shuffles the order in which files finish.
struct FakeFile {
    std::string Content;
    int OpenError = 0;
    bool ReadFails = false;
    int DelayUs = 0;
};

class FailingStream : public TStream {
public:
    int64_t Size() override { return 1 << 20; }
    void SeekToStart() override {}
    int64_t Read(uint8_t*, int64_t) override { throw ReadFailure(EIO); }
};

std::vector<FakeFile> Fixture(size_t count) {
    std::mt19937 random(7);
    std::vector<FakeFile> files(count);
    for (size_t i = 0; i < count; ++i) {
        FakeFile& file = files[i];
        const size_t sizes[] = {0, 1, 4095, 4096, 70000, (1 << 20) + 1};
        file.Content.resize(sizes[random() % (i % 50 == 0 ? 6 : 5)]);
        for (char& c : file.Content) {
            c = static_cast<char>(random());
        }
        file.OpenError = i % 37 == 5 ? ENOENT : 0;
        file.ReadFails = i % 41 == 9;
        file.DelayUs = static_cast<int>(random() % 200);
    }
    return files;
}

std::string Md5(const std::string& content) { return ClassOf<THash_MD5>().HashText(content, FormatCopy); }

struct Record {
    std::vector<HashOutcome> Delivered;
    std::atomic<int> DeliveredCount{0};  // read by the engine threads
    std::atomic<int> Opened{0};
    std::atomic<int> MostInFlight{0};
};

Opener FakeOpener(const std::vector<FakeFile>& files, Record& run) {
    return [&files, &run](const std::string& path, bool) {
        const FakeFile& file = files[std::stoul(path)];
        const int inFlight = ++run.Opened - run.DeliveredCount;
        for (int most = run.MostInFlight;
             inFlight > most && !run.MostInFlight.compare_exchange_weak(most, inFlight);) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(file.DelayUs));
        OpenedInput opened;
        if (file.OpenError != 0) {
            opened.Error = file.OpenError;
        } else if (file.ReadFails) {
            opened.Stream = std::make_unique<FailingStream>();
            opened.Size = 1 << 20;
        } else {
            opened.Stream = std::make_unique<OwnedMemoryStream>(file.Content);
            opened.Size = static_cast<int64_t>(file.Content.size());
        }
        return opened;
    };
}

class OrderedHasherTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { SetHashThreadCount(GetParam()); }
    void TearDown() override { SetHashThreadCount(0); }
};

TEST_P(OrderedHasherTest, ResultsComeInOrderWithFailuresInTheirPlace) {
    const std::vector<FakeFile> files = Fixture(600);
    const THashClass md5 = &ClassOf<THash_MD5>();
    Record run;
    {
        OrderedHasher hasher(FakeOpener(files, run), GetParam(), 32, [&](HashOutcome&& outcome) {
            run.Delivered.push_back(std::move(outcome));
            ++run.DeliveredCount;
        });
        for (size_t i = 0; i < files.size(); ++i) {
            HashJob job;
            job.Path = std::to_string(i);
            if (i % 29 != 3) {  // now and then a job without a type: delivered in turn all the same
                job.Classes = {md5};
            }
            hasher.Submit(std::move(job));
        }
        hasher.Finish();
    }
    ASSERT_EQ(run.Delivered.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const HashOutcome& got = run.Delivered[i];
        if (i % 29 == 3) {
            EXPECT_EQ(got.Error, 0) << i;
            EXPECT_TRUE(got.Digests.empty()) << i;
        } else if (files[i].OpenError != 0) {
            EXPECT_EQ(got.Error, ENOENT) << i;
        } else if (files[i].ReadFails) {
            EXPECT_EQ(got.Error, EIO) << i;
            EXPECT_TRUE(got.Digests.empty()) << i;
        } else {
            ASSERT_EQ(got.Digests.size(), 1u) << i;
            EXPECT_EQ(got.Digests[0], Md5(files[i].Content)) << i;
        }
    }
    EXPECT_LE(run.MostInFlight, 32);
}

TEST_P(OrderedHasherTest, AThrowingDeliveryStopsTheRun) {
    const std::vector<FakeFile> files = Fixture(400);
    const THashClass md5 = &ClassOf<THash_MD5>();
    Record run;
    struct Stop {};
    try {
        OrderedHasher hasher(FakeOpener(files, run), GetParam(), 64, [&](HashOutcome&& outcome) {
            run.Delivered.push_back(std::move(outcome));
            ++run.DeliveredCount;
            if (run.Delivered.size() == 100) {
                throw Stop{};
            }
        });
        for (size_t i = 0; i < files.size(); ++i) {
            hasher.Submit({std::to_string(i), {md5}});
        }
        hasher.Finish();
        FAIL() << "the throwing delivery did not end the run";
    } catch (const Stop&) {
    }
    // The hasher is gone: no engine thread works for it any more, and nothing came after the stop.
    const int opened = run.Opened;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(run.Opened, opened);
    EXPECT_EQ(run.Delivered.size(), 100u);
    EXPECT_LE(opened, 100 + 64);
}

INSTANTIATE_TEST_SUITE_P(Threads, OrderedHasherTest, ::testing::Values(1, 2, 16),
                         [](const auto& info) { return std::to_string(info.param) + "Threads"; });

}  // namespace
