#include "hash/engine_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace quandrel {

namespace {

int CpusOfAffinityMask() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    // A mask wider than cpu_set_t: more CPUs than any count this would give matters for.
    return std::max(1u, std::thread::hardware_concurrency());
}

std::atomic<int> g_countSet{0};

}  // namespace

// The threads and the queue of jobs offered to them. They live as long as the process and are
// never joined: no job runs once its caller has returned, so at exit they only wait; joining them
// from a static destructor would let them end after the libraries loaded later have cleaned up,
// which then cannot free what they keep for each thread (libcrypto's per-thread state).
class EnginePool {
public:
    static EnginePool& Instance() {
        static EnginePool& pool = *new EnginePool;
        return pool;
    }

    void Offer(SharedJob& job, SharedJob::Job run, void* context, int helpers, int limit) {
        {
            std::lock_guard lock(m_mutex);
            // Threads for the copies that no idle thread takes, as far as the CPUs allow.
            Grow(std::min(limit, m_started + std::max(0, helpers - m_idle)));
            if (m_started == 0) {
                return;  // no thread could be started: the caller does the work alone
            }
            // Set under the lock: copies offered before may be starting now.
            job.m_job = run;
            job.m_context = context;
            if (job.m_waiting == 0) {
                m_queue.push_back(&job);
            }
            job.m_waiting += helpers;
        }
        for (int i = 0; i < helpers; ++i) {
            m_workReady.notify_one();
        }
    }

    void Finish(SharedJob& job) {
        std::unique_lock lock(m_mutex);
        if (job.m_waiting > 0) {
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &job));
            job.m_waiting = 0;
        }
        m_jobEnded.wait(lock, [&] { return job.m_running == 0; });
    }

    int Started() {
        std::lock_guard lock(m_mutex);
        return m_started;
    }

private:
    EnginePool() = default;

    // Called with the lock held. A thread the system refuses is tried again at the next offer.
    void Grow(int count) {
        try {
            for (; m_started < count; ++m_started) {
                std::thread([this] { Run(); }).detach();
            }
        } catch (const std::system_error&) {
        }
    }

    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_workReady.wait(lock, [&] { return !m_queue.empty(); });
            --m_idle;
            SharedJob& job = *m_queue.front();
            if (--job.m_waiting == 0) {
                m_queue.pop_front();
            }
            ++job.m_running;
            const SharedJob::Job run = job.m_job;
            void* const context = job.m_context;
            lock.unlock();
            run(context);
            lock.lock();
            if (--job.m_running == 0) {
                m_jobEnded.notify_all();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_workReady;  // a job was offered
    std::condition_variable m_jobEnded;   // a job's last running copy returned
    std::deque<SharedJob*> m_queue;       // jobs with copies waiting, in the order offered
    int m_started = 0;                    // threads
    int m_idle = 0;                       // threads waiting for a job
};

int HashThreadCount() {
    static const int kAffinity = CpusOfAffinityMask();
    const int set = g_countSet.load(std::memory_order_relaxed);
    return set > 0 ? set : kAffinity;
}

void SetHashThreadCount(int count) { g_countSet = std::max(count, 0); }

int EngineThreadsStarted() { return EnginePool::Instance().Started(); }

void SharedJob::Offer(Job job, void* context, int helpers, bool callerIdle) {
    const int cpus = HashThreadCount();
    const int limit = cpus > 1 ? cpus - (callerIdle ? 0 : 1) : 0;
    helpers = std::min(helpers, limit);
    if (helpers < 1) {
        return;
    }
    m_offered = true;
    EnginePool::Instance().Offer(*this, job, context, helpers, limit);
}

void SharedJob::Finish() {
    if (m_offered) {
        EnginePool::Instance().Finish(*this);
    }
}

}  // namespace quandrel
