// Hashing many files on all cores while the results come out in the order the files were given.
// At most `window` files are between submission and delivery, so memory stays bounded however
// many files there are; a file larger than one chunk is read and hashed on two threads in turns.
// Files are handed to the engine threads in batches: a submission only queues its file, the
// threads are offered work once a batch has gathered (or the submitter would wait), and each
// thread then takes file after file until none is left, waking the submitter only when the file it
// waits for is done. A submitter that would wait for a file no thread has begun hashes it itself,
// so a run that one thread finishes first (one CPU, a busy pool, a single small file) starts none.
//
//   OrderedHasher hasher(OpenInput, HashThreadCount(), 64, [&](HashOutcome&& outcome) { ... });
//   hasher.Submit({"a.iso", {sha256}});
//   hasher.Finish();   // delivers the rest
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "hash/engine_pool.h"
#include "hash/hash.h"
#include "hash/hash_race.h"
#include "sums/input_file.h"

namespace quandrel::sums {

struct HashJob {
    std::string Path;                 // "-": standard input, hashed on the submitting thread
    std::vector<THashClass> Classes;  // empty: nothing to hash, delivered in turn all the same
    bool RegularOnly = false;         // see OpenInput
    // No regular file (standard input, a FIFO, a device): opening or reading it may wait for a
    // writer, so the submitter that hashes it itself calls OnWait first, and the lines before it
    // are out while it waits.
    bool MayWait = false;
    // With several classes: ends the hashing at the digest looked for (see HashStreamUntil); the
    // classes still running then get an empty digest.
    EachFinished Until;
};

struct HashOutcome {
    int Error = 0;                    // why the file could not be opened or read; 0 when it was
    std::vector<ByteString> Digests;  // raw, one per class, when Error is 0
    int64_t Size = -1;                // the file's size, where it stayed as it was at open; -1: not known
};

class OrderedHasher {
public:
    using Deliver = std::function<void(HashOutcome&& outcome)>;

    // `threads`: the submitting thread and the engine threads together.
    OrderedHasher(Opener opener, int threads, size_t window, Deliver deliver);
    // Stops: files not begun are dropped undelivered, and the ones being hashed are waited for.
    ~OrderedHasher();
    OrderedHasher(const OrderedHasher&) = delete;
    OrderedHasher& operator=(const OrderedHasher&) = delete;

    // Queues a job; delivers finished jobs in order first, waiting while the window is full.
    void Submit(HashJob job);
    // Waits for every job and delivers it.
    void Finish();

    // Called on the submitting thread about every `interval` while it waits (a progress line).
    std::function<void()> OnWait;
    std::chrono::milliseconds Interval{200};

    // Bytes hashed and files finished so far; read from any thread.
    int64_t BytesDone() const { return m_bytes.load(std::memory_order_relaxed); }
    uint64_t FilesDone() const { return m_files.load(std::memory_order_relaxed); }

private:
    enum class State { Waiting, Running, Done };
    struct Slot {
        HashJob Job;
        State Now = State::Waiting;
        HashOutcome Outcome;
    };

    // An engine thread's share: files, one after the other, until none is waiting.
    static void Help(void* hasher);
    // Hashes the first waiting file that an engine thread may take; false when there is none.
    // Called with the lock held; releases it while it hashes.
    bool RunNextWaiting(std::unique_lock<std::mutex>& lock);
    // The submitter: hashes the head file when no thread has begun it; false when one has.
    bool RunHeadIfWaiting(std::unique_lock<std::mutex>& lock);
    // Hashes the file of slot `index` (counted from the first ever); releases the lock meanwhile.
    void RunSlot(std::unique_lock<std::mutex>& lock, uint64_t index, bool onSubmitter);
    // onSubmitter: on the submitting thread, which calls OnWait meanwhile.
    HashOutcome Run(const HashJob& job, bool onSubmitter);
    // Calls OnWait when Interval has passed since it was last called; on the submitting thread.
    void TellNow();
    // Offers the waiting files to engine threads once at least `least` wait: where the submitter
    // waits for a file, one thread for each, as far as threads are free; else one for each batch.
    void Spread(size_t least, bool submitterWaits);
    // Delivers the finished jobs at the head; runs a standard-input job that has come to the head.
    // Called with the lock held; releases it around the calls out.
    void DeliverReady(std::unique_lock<std::mutex>& lock);
    // Waits until the head can be delivered, hashing waiting files itself while no engine thread
    // does, and calling OnWait about every Interval meanwhile.
    void WaitForHead(std::unique_lock<std::mutex>& lock);
    // Whether the head job can be delivered now, or run here as standard input.
    bool HeadReady() const {
        const Slot& head = m_slots.front();
        return head.Now == State::Done || (head.Now == State::Waiting && head.Job.Path == "-");
    }
    static bool TakesWorker(const Slot& slot) { return slot.Now == State::Waiting && slot.Job.Path != "-"; }

    Opener m_opener;
    int m_threads;
    size_t m_window;
    Deliver m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_headDone;
    std::deque<Slot> m_slots;
    uint64_t m_delivered = 0;  // the slots gone from the front of m_slots
    uint64_t m_cursor = 0;     // no slot before this one (counted from the first ever) waits for a thread
    size_t m_waiting = 0;      // the slots that wait for a thread
    int m_helpersOffered = 0;  // offered and not begun
    int m_helpersRunning = 0;
    // When OnWait was last called; the submitting thread's.
    std::chrono::steady_clock::time_point m_lastTold = std::chrono::steady_clock::now();
    bool m_headWanted = false;  // the submitter sleeps until the head is done
    bool m_stop = false;
    std::atomic<int64_t> m_bytes{0};
    std::atomic<uint64_t> m_files{0};
    SharedJob m_helpers;  // last: finished before the state it uses goes
};

}  // namespace quandrel::sums
