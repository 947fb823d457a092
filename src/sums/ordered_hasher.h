// Hashing many files on all cores while the results come out in the order the files were given.
// At most `window` files are between submission and delivery, so memory stays bounded however
// many files there are; a file larger than one chunk is read and hashed on two threads in turns.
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
#include <thread>
#include <vector>

#include "hash/hash.h"
#include "hash/hash_race.h"
#include "sums/input_file.h"

namespace quandrel::sums {

struct HashJob {
    std::string Path;                 // "-": standard input, hashed on the submitting thread
    std::vector<THashClass> Classes;  // empty: nothing to hash, delivered in turn all the same
    bool RegularOnly = false;         // see OpenInput
    // With several classes: ends the hashing at the digest looked for (see HashStreamUntil); the
    // classes still running then get an empty digest.
    EachFinished Until;
};

struct HashOutcome {
    int Error = 0;                     // why the file could not be opened or read; 0 when it was
    std::vector<ByteString> Digests;   // raw, one per class, when Error is 0
    int64_t Size = -1;                 // the file's size, where it stayed as it was at open; -1: not known
};

class OrderedHasher {
public:
    using Deliver = std::function<void(HashOutcome&& outcome)>;

    OrderedHasher(Opener opener, int threads, size_t window, Deliver deliver);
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

    void Work();
    HashOutcome Run(const HashJob& job);
    // Delivers the finished jobs at the head; runs a standard-input job that has come to the head.
    // Called with the lock held; releases it around the calls out.
    void DeliverReady(std::unique_lock<std::mutex>& lock);
    // Whether the head job can be delivered now, or run here as standard input.
    bool HeadReady() const {
        const Slot& head = m_slots.front();
        return head.Now == State::Done || (head.Now == State::Waiting && head.Job.Path == "-");
    }
    bool TakesWorker(const Slot& slot) const { return slot.Now == State::Waiting && slot.Job.Path != "-"; }

    Opener m_opener;
    size_t m_window;
    Deliver m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_done;
    std::deque<Slot> m_slots;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
    std::atomic<int64_t> m_bytes{0};
    std::atomic<uint64_t> m_files{0};
};

}  // namespace quandrel::sums
