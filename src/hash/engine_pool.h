// The engine's threads: one pool per process, as many threads as the process may run on CPUs (its
// affinity mask, not the machine's core count) less the calling thread, started when a job first
// offers work to them. Work is offered, never promised: the caller always works on its job too,
// taking items from a queue the job's copies share, and when the caller has finished, the copies
// that no thread has begun yet are withdrawn. So a caller never waits for a thread the scheduler has
// not run, a job offered while every thread is busy (another hash, or a job inside a job) simply
// runs on the caller alone, and a job one thread finishes first starts no thread at all.
//
//   SharedJob helpers;
//   helpers.Offer(TakeItems, &queue, HashThreadCount() - 1);  // TakeItems takes items until none is left
//   TakeItems(&queue);
//   helpers.Finish();                                          // then every item is done
#pragma once

namespace quandrel {

// The threads a job may use at most, the caller included: the CPUs in the process's affinity mask,
// counted once; at least 1.
int HashThreadCount();

// Tests and the benchmark: HashThreadCount answers `count` from now on (0: the affinity mask
// again). The pool grows to match; it never shrinks.
void SetHashThreadCount(int count);

// The engine threads started so far.
int EngineThreadsStarted();

class SharedJob {
public:
    using Job = void (*)(void* context);

    SharedJob() = default;
    SharedJob(const SharedJob&) = delete;
    SharedJob& operator=(const SharedJob&) = delete;
    // The job's context lives in the caller's frame.
    ~SharedJob() { Finish(); }

    // Offers job(context) to up to `helpers` engine threads, each of which runs it once; starts
    // the pool on first use. Nothing is offered when helpers < 1 or the process may use a single
    // CPU. Offering again before Finish adds copies of the same job. A caller that works beside
    // its helpers gets one fewer than the CPUs; with callerIdle (it mostly waits for them, as the
    // ordered hasher's submitter does), as many as the CPUs.
    void Offer(Job job, void* context, int helpers, bool callerIdle = false);
    // Returns once no engine thread works for this job: the copies not begun are withdrawn, and
    // those begun have returned.
    void Finish();

private:
    friend class EnginePool;
    bool m_offered = false;  // the fields below belong to the pool's lock from then on
    Job m_job = nullptr;
    void* m_context = nullptr;
    int m_waiting = 0;  // copies offered and not taken yet
    int m_running = 0;  // copies an engine thread runs now
};

}  // namespace quandrel
