#include "sums/ordered_hasher.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "hash/hash_each.h"
#include "hash/turns.h"

namespace quandrel::sums {

namespace {

constexpr int64_t kToItsEnd = std::numeric_limits<int64_t>::max();

// Whether the stream holds a byte after the `hashed` bytes read from `start`.
bool ContinuesAfter(TStream& stream, int64_t start, int64_t hashed) {
    uint8_t byte = 0;
    return (stream.ReadsAtOffsets() ? stream.ReadAt(&byte, 1, start + hashed) : stream.Read(&byte, 1)) > 0;
}

}  // namespace

OrderedHasher::OrderedHasher(Opener opener, int threads, size_t window, Deliver deliver)
    : m_opener(std::move(opener)), m_window(std::max<size_t>(window, 1)), m_deliver(std::move(deliver)) {
    for (int i = 0; i < std::max(threads, 1); ++i) {
        m_threads.emplace_back([this] { Work(); });
    }
}

OrderedHasher::~OrderedHasher() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_workReady.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void OrderedHasher::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        Slot* next = nullptr;
        m_workReady.wait(lock, [&] {
            if (m_stop) {
                return true;
            }
            for (Slot& slot : m_slots) {
                if (TakesWorker(slot)) {
                    next = &slot;
                    return true;
                }
            }
            return false;
        });
        if (m_stop) {
            return;
        }
        // Slots stay where they are until delivered, and a running one is never delivered.
        next->Now = State::Running;
        lock.unlock();
        HashOutcome outcome = Run(next->Job);
        lock.lock();
        next->Outcome = std::move(outcome);
        next->Now = State::Done;
        m_done.notify_all();
    }
}

HashOutcome OrderedHasher::Run(const HashJob& job) {
    HashOutcome outcome;
    if (job.Classes.empty()) {
        return outcome;
    }
    OpenedInput input = m_opener(job.Path, job.RegularOnly);
    if (!input.Stream) {
        outcome.Error = input.Error;
        return outcome;
    }
    int64_t counted = 0;
    auto count = [&](int64_t done) {
        m_bytes.fetch_add(done - counted, std::memory_order_relaxed);
        counted = done;
    };
    auto hashUpTo = [&](int64_t size) {
        if (job.Classes.size() == 1) {
            std::unique_ptr<THash> hash = job.Classes.front()->Create();
            hash->Reset();
            HashInTurns(*input.Stream, size, *hash, job.Classes.front()->TakesWholeChunks, count);
            hash->Finish();
            outcome.Digests.emplace_back(reinterpret_cast<const char*>(hash->DigestBytes()), hash->DigestSize());
        } else if (job.Until) {
            for (std::optional<ByteString>& digest :
                 HashStreamUntil(*input.Stream, size, job.Classes, HashThreadCount(),
                                 [&](int64_t current, int64_t) { count(current); }, job.Until)) {
                outcome.Digests.push_back(digest.value_or(ByteString()));
            }
        } else {
            outcome.Digests = HashStreamWithEach(*input.Stream, size, job.Classes, HashThreadCount(),
                                                 [&](int64_t current, int64_t) { count(current); });
        }
    };
    try {
        // Every file is read to its end, as the coreutils programs read it: one that grows while
        // it is hashed is read to where it ends then, and one whose size the system does not tell
        // (/proc/version has a size of 0) is read whole. The size at open lets a file that stays
        // as it was be read as before, in buffers of its size and on two threads when large; a
        // file found longer afterwards is hashed once more, to its end. (A search that ended at a
        // match has its digest of the whole size; a file that shrank ends where it ended.)
        const int64_t start = input.Stream->ReadsAtOffsets() ? input.Stream->Position() : 0;
        outcome.Size = input.Size;
        hashUpTo(input.Size >= 0 ? input.Size : kToItsEnd);
        if (input.Size >= 0 && ContinuesAfter(*input.Stream, start, input.Size)) {
            outcome.Size = -1;
            count(0);
            outcome.Digests.clear();
            input.Stream->SeekToStart();
            hashUpTo(kToItsEnd);
        }
    } catch (const ReadFailure& failure) {
        outcome.Error = failure.Error;
        outcome.Digests.clear();
    } catch (const EFileError&) {
        outcome.Error = EIO;
        outcome.Digests.clear();
    }
    m_files.fetch_add(1, std::memory_order_relaxed);
    return outcome;
}

void OrderedHasher::DeliverReady(std::unique_lock<std::mutex>& lock) {
    while (!m_slots.empty()) {
        Slot& head = m_slots.front();
        if (head.Now == State::Waiting && head.Job.Path == "-") {
            head.Now = State::Running;
            lock.unlock();
            HashOutcome outcome = Run(head.Job);
            lock.lock();
            head.Outcome = std::move(outcome);
            head.Now = State::Done;
        }
        if (head.Now != State::Done) {
            return;
        }
        HashOutcome outcome = std::move(head.Outcome);
        m_slots.pop_front();
        lock.unlock();
        m_deliver(std::move(outcome));
        lock.lock();
    }
}

void OrderedHasher::Submit(HashJob job) {
    std::unique_lock lock(m_mutex);
    DeliverReady(lock);
    while (m_slots.size() >= m_window) {
        if (!m_done.wait_for(lock, Interval, [&] { return HeadReady(); }) && OnWait) {
            lock.unlock();
            OnWait();
            lock.lock();
        }
        DeliverReady(lock);
    }
    Slot& slot = m_slots.emplace_back();
    slot.Job = std::move(job);
    if (slot.Job.Classes.empty()) {
        slot.Now = State::Done;
    }
    lock.unlock();
    m_workReady.notify_one();
    lock.lock();
    DeliverReady(lock);
}

void OrderedHasher::Finish() {
    std::unique_lock lock(m_mutex);
    DeliverReady(lock);
    while (!m_slots.empty()) {
        if (!m_done.wait_for(lock, Interval, [&] { return HeadReady(); }) && OnWait) {
            lock.unlock();
            OnWait();
            lock.lock();
        }
        DeliverReady(lock);
    }
}

}  // namespace quandrel::sums
