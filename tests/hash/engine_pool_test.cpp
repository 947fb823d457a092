// The engine pool's promises: after Finish no engine thread works for a job, whether its copies ran
// or were withdrawn, so a job's context may live in the caller's frame; a job inside a job ends
// even when every thread is taken; the thread count follows the process's affinity mask; and a job
// one thread finishes first starts no thread. The counts are checked in a child process of their
// own, whose pool nothing else has started.
#include "hash/engine_pool.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "hash/blake3.h"
#include "hash/formats.h"
#include "hash/md4.h"
#include "test_support.h"

using namespace quandrel;

namespace {

struct Counts {
    std::atomic<int> Begun{0};
    std::atomic<int> Ended{0};
};

void CountedJob(void* context) {
    Counts& counts = *static_cast<Counts*>(context);
    ++counts.Begun;
    std::this_thread::yield();
    ++counts.Ended;
}

class EnginePoolTest : public ::testing::Test {
protected:
    void SetUp() override { SetHashThreadCount(4); }
    void TearDown() override { SetHashThreadCount(0); }
};

TEST_F(EnginePoolTest, FinishLeavesEveryCopyDoneOrWithdrawn) {
    for (int i = 0; i < 2000; ++i) {
        Counts counts;  // in this frame, as a hash's queue is: a late copy would touch freed stack
        SharedJob job;
        job.Offer(CountedJob, &counts, 3);
        if (i % 2 == 0) {
            std::this_thread::yield();  // now and then give the threads time to take copies
        }
        job.Finish();
        ASSERT_EQ(counts.Begun, counts.Ended) << "iteration " << i;
        ASSERT_LE(counts.Ended, 3) << "iteration " << i;
    }
}

// Items that the caller and the engine threads take one at a time; each item offers a job of its
// own to the pool and takes part in it, as a file of the sums run does inside the run's job.
struct Items {
    std::atomic<int> Next{0};
    int Count = 0;
    std::atomic<int> Done{0};
};

void TakeItems(void* context) {
    Items& items = *static_cast<Items*>(context);
    while (items.Next++ < items.Count) {
        ++items.Done;
    }
}

void TakeNestedItems(void* context) {
    Items& outer = *static_cast<Items*>(context);
    while (outer.Next++ < outer.Count) {
        Items inner;
        inner.Count = 50;
        SharedJob job;
        job.Offer(TakeItems, &inner, HashThreadCount() - 1);
        TakeItems(&inner);
        job.Finish();
        if (inner.Done == inner.Count) {
            ++outer.Done;
        }
    }
}

TEST_F(EnginePoolTest, JobsInsideJobsEndWhenEveryThreadIsTaken) {
    for (int threads : {1, 2, 4, 16}) {
        SetHashThreadCount(threads);
        Items outer;
        outer.Count = 200;
        SharedJob job;
        job.Offer(TakeNestedItems, &outer, threads);  // more copies than threads: some wait
        TakeNestedItems(&outer);
        job.Finish();
        EXPECT_EQ(outer.Done, outer.Count) << threads << " threads";
    }
}

TEST_F(EnginePoolTest, OfferedCopiesRunOnSeveralThreadsAtOnce) {
    // Each copy waits until all have begun: this ends only if the pool runs them side by side.
    struct Meeting {
        std::atomic<int> Arrived{0};
        int Expected = 0;
    } meeting{{0}, 4};
    const auto meet = [](void* context) {
        Meeting& m = *static_cast<Meeting*>(context);
        ++m.Arrived;
        while (m.Arrived < m.Expected) {
            std::this_thread::yield();
        }
    };
    SharedJob job;
    job.Offer(meet, &meeting, 3);
    meet(&meeting);
    job.Finish();
    EXPECT_EQ(meeting.Arrived, 4);
}

int ThreadsOfThisProcess() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// Exits with 0 when every check holds, else with the number of the first that failed.
[[noreturn]] void CheckedExit(std::initializer_list<bool> checks) {
    int number = 1;
    for (bool check : checks) {
        if (!check) {
            std::_Exit(number);
        }
        ++number;
    }
    std::_Exit(0);
}

class EnginePoolChild : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EnginePoolChild, OneCpuInTheMaskStartsNoThreadForAnyJob) {
    EXPECT_EXIT(
        {
            cpu_set_t mask;
            CPU_ZERO(&mask);
            sched_getaffinity(0, sizeof mask, &mask);
            int first = 0;
            while (!CPU_ISSET(first, &mask)) {
                ++first;
            }
            CPU_ZERO(&mask);
            CPU_SET(first, &mask);
            sched_setaffinity(0, sizeof mask, &mask);
            const std::string data = RandomBytes(8 << 20);
            MemoryStream blake3(data);
            MemoryStream md5(data);
            ClassOf<THash_BLAKE3>().HashStream(blake3, -1, FormatCopy);
            ClassOf<THash_MD5>().HashStream(md5, -1, FormatCopy);
            CheckedExit({HashThreadCount() == 1, EngineThreadsStarted() == 0, ThreadsOfThisProcess() == 1});
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EnginePoolChild, ThreadsFollowTheMaskNotTheMachine) {
    if (std::thread::hardware_concurrency() < 3) {
        GTEST_SKIP() << "needs three CPUs to narrow the mask to two";
    }
    EXPECT_EXIT(
        {
            cpu_set_t mask;
            CPU_ZERO(&mask);
            sched_getaffinity(0, sizeof mask, &mask);
            cpu_set_t two;
            CPU_ZERO(&two);
            for (int cpu = 0, taken = 0; taken < 2 && cpu < CPU_SETSIZE; ++cpu) {
                if (CPU_ISSET(cpu, &mask)) {
                    CPU_SET(cpu, &two);
                    ++taken;
                }
            }
            sched_setaffinity(0, sizeof two, &two);
            const std::string data = RandomBytes(8 << 20);
            MemoryStream stream(data);
            ClassOf<THash_BLAKE3>().HashStream(stream, -1, FormatCopy);
            CheckedExit({HashThreadCount() == 2, EngineThreadsStarted() == 1, ThreadsOfThisProcess() == 2});
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EnginePoolChild, AJobOneThreadFinishesFirstStartsNone) {
    EXPECT_EXIT(
        {
            const std::string tiny =
                (std::filesystem::temp_directory_path() / ("quandrel-pool-" + std::to_string(::getpid())))
                    .string();
            std::ofstream(tiny, std::ios::binary) << "x";
            const std::string data = RandomBytes(1 << 20);  // one chunk: read and hashed at once
            MemoryStream md5(data);
            MemoryStream blake3(data);
            ClassOf<THash_MD5>().HashFile(tiny, FormatCopy);
            ClassOf<THash_BLAKE3>().HashFile(tiny, FormatCopy);
            ClassOf<THash_MD5>().HashStream(md5, -1, FormatCopy);
            ClassOf<THash_BLAKE3>().HashStream(blake3, -1, FormatCopy);
            std::filesystem::remove(tiny);
            CheckedExit({EngineThreadsStarted() == 0, ThreadsOfThisProcess() == 1});
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
