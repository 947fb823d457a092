// A second thread that helps with one call's work, so that a single large Update uses two cores.
// There is one per process, started on first use. The work is a queue that both threads take
// items from; the caller takes items too, and when the queue is empty it withdraws the job if the
// second thread has not begun it yet. So a caller never waits for a thread that the scheduler has
// not run, a caller that finds the thread busy (another hash in another thread) simply does all
// items itself, and at most one extra thread ever runs.
//
//   SecondCore helper;
//   helper.TryStart(TakeItems, &queue);   // TakeItems takes items until the queue is empty
//   TakeItems(&queue);
//   helper.Finish();                      // then every item is done
#pragma once

namespace quandrel {

class SecondCore {
public:
    using Job = void (*)(void* context);

    SecondCore() = default;
    SecondCore(const SecondCore&) = delete;
    SecondCore& operator=(const SecondCore&) = delete;
    // The job's context lives in the caller's frame.
    ~SecondCore() { Finish(); }

    // Offers job(context) to the second thread; false, with nothing offered, when the thread is
    // busy, not allowed, or the machine has a single core.
    bool TryStart(Job job, void* context);
    // Returns once the second thread no longer works for this object: at once when it has not
    // begun the job (which is then withdrawn), otherwise when the job returns.
    void Finish();

    // Whether TryStart may offer anything (on by default); the benchmark turns it off to measure
    // one core.
    static void Allow(bool allowed);

private:
    bool m_started = false;
};

}  // namespace quandrel
