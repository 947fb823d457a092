// A second thread that takes part of one call's work, so that a single large Update uses two
// cores. There is one per process, started on first use. A caller that finds it busy (another
// hash in another thread is using it) does all the work itself, so no call ever waits for another
// call's work, and at most one extra thread ever runs.
//
//   SecondCore helper;
//   const bool shared = helper.TryStart([](void* context) { ... }, &context);
//   ... the caller's own part ...
//   helper.Wait();   // returns at once when nothing was started
#pragma once

namespace quandrel {

class SecondCore {
public:
    using Job = void (*)(void* context);

    SecondCore() = default;
    SecondCore(const SecondCore&) = delete;
    SecondCore& operator=(const SecondCore&) = delete;
    // Waits for a started job: its context lives in the caller's frame.
    ~SecondCore() { Wait(); }

    // Runs job(context) on the second thread; false, with nothing started, when the thread is
    // busy or the machine has a single core.
    bool TryStart(Job job, void* context);
    // Waits until the job this object started has finished.
    void Wait();

    // Whether TryStart may start anything (on by default); the benchmark turns it off to measure
    // one core.
    static void Allow(bool allowed);

private:
    bool m_started = false;
};

}  // namespace quandrel
