// The second thread's promise to its callers: after Finish it no longer works for them, whether it
// took the job or the job was withdrawn, so a job's context may live in the caller's frame.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "hash/second_core.h"

using namespace quandrel;

namespace {

struct Context {
    std::atomic<int> Begun{0};
    std::atomic<int> Ended{0};
};

void Job(void* context) {
    Context& c = *static_cast<Context*>(context);
    ++c.Begun;
    std::this_thread::yield();
    ++c.Ended;
}

TEST(SecondCoreTest, FinishLeavesEachJobDoneOrWithdrawn) {
    for (int i = 0; i < 2000; ++i) {
        Context context;  // in this frame, as the hash's queue is: a late job would touch freed stack
        SecondCore helper;
        const bool offered = helper.TryStart(Job, &context);
        if (i % 2 == 0) {
            std::this_thread::yield();  // now and then give the thread time to take the job; which
                                        // way each iteration goes is up to the scheduler
        }
        helper.Finish();
        ASSERT_EQ(context.Begun, context.Ended) << "iteration " << i;
        ASSERT_LE(context.Ended, offered ? 1 : 0) << "iteration " << i;
    }
}

TEST(SecondCoreTest, OneHelperAtATimeOthersGetNone) {
    Context first;
    Context second;
    SecondCore a;
    SecondCore b;
    if (!a.TryStart(Job, &first)) {
        GTEST_SKIP() << "a single core: nothing is offered";
    }
    EXPECT_FALSE(b.TryStart(Job, &second));  // busy until a finishes
    a.Finish();
    b.Finish();
    EXPECT_EQ(second.Begun, 0);
}

}  // namespace
