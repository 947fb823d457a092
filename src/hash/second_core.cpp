/*
 * Lends one process-wide thread to a caller for a single job at a time. SecondCore::TryStart fills
 * the shared job slot under a mutex; the thread empties the slot, runs the job unlocked and
 * reports it done. Finish either empties a slot that is still full or waits for that report, and
 * only then frees the thread for another caller.
 */
#include "hash/second_core.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quandrel {

namespace {

// The thread and its one job slot. It is joined when the program ends.
class Worker {
public:
    static Worker& Instance() {
        static Worker worker;
        return worker;
    }

    bool TryStart(SecondCore::Job job, void* context) {
        {
            std::lock_guard lock(m_mutex);
            if (m_busy) {
                return false;
            }
            m_busy = true;
            // Cleared for each job, or Finish would return on the report of the job before.
            m_done = false;
            m_job = job;
            m_context = context;
        }
        m_changed.notify_all();
        return true;
    }

    void Finish() {
        std::unique_lock lock(m_mutex);
        if (m_job != nullptr) {
            m_job = nullptr;  // not begun: withdrawn
        } else {
            m_changed.wait(lock, [&] { return m_done; });
        }
        m_busy = false;
    }

private:
    Worker() : m_thread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || m_job != nullptr; });
            if (m_stop) {
                return;
            }
            const SecondCore::Job job = m_job;
            void* const context = m_context;
            // Emptying the slot before unlocking is how Finish tells a begun job, which it must
            // wait for, from one it can still withdraw.
            m_job = nullptr;
            lock.unlock();
            job(context);
            lock.lock();
            m_done = true;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    SecondCore::Job m_job = nullptr;
    void* m_context = nullptr;
    bool m_busy = false;  // a job was offered and its caller has not finished it yet
    bool m_done = false;
    bool m_stop = false;
    std::thread m_thread;  // last: starts once the members it uses exist
};

std::atomic<bool> g_allowed{true};

}  // namespace

void SecondCore::Allow(bool allowed) { g_allowed = allowed; }

bool SecondCore::TryStart(Job job, void* context) {
    // hardware_concurrency may return 0 when the count is unknown; that is treated like a single
    // core, and no thread is created.
    static const bool kTwoCores = std::thread::hardware_concurrency() > 1;
    if (m_started || !kTwoCores || !g_allowed) {
        return false;
    }
    m_started = Worker::Instance().TryStart(job, context);
    return m_started;
}

void SecondCore::Finish() {
    if (m_started) {
        Worker::Instance().Finish();
        m_started = false;
    }
}

}  // namespace quandrel
