#include "sums/ordered_hasher.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "hash/hash_each.h"

namespace quandrel::sums {

namespace {

// Files waiting before the engine threads are offered work: enough that a thread's start or wake-up
// is a small part of what it then takes.
constexpr size_t kBatch = 16;

constexpr int64_t kToItsEnd = std::numeric_limits<int64_t>::max();

// Whether the stream holds a byte after the `hashed` bytes read from `start`.
bool ContinuesAfter(TStream& stream, int64_t start, int64_t hashed) {
    uint8_t byte = 0;
    return (stream.ReadsAtOffsets() ? stream.ReadAt(&byte, 1, start + hashed) : stream.Read(&byte, 1)) > 0;
}

}  // namespace

OrderedHasher::OrderedHasher(Opener opener, int threads, size_t window, Deliver deliver)
    : m_opener(std::move(opener)),
      m_threads(std::max(threads, 1)),
      m_window(std::max<size_t>(window, 1)),
      m_deliver(std::move(deliver)) {}

OrderedHasher::~OrderedHasher() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_helpers.Finish();
}

void OrderedHasher::Help(void* hasher) {
    OrderedHasher& self = *static_cast<OrderedHasher*>(hasher);
    std::unique_lock lock(self.m_mutex);
    --self.m_helpersOffered;
    ++self.m_helpersRunning;
    while (!self.m_stop && self.RunNextWaiting(lock)) {
    }
    --self.m_helpersRunning;
}

bool OrderedHasher::RunNextWaiting(std::unique_lock<std::mutex>& lock) {
    if (m_waiting == 0) {
        return false;
    }
    m_cursor = std::max(m_cursor, m_delivered);
    while (!TakesWorker(m_slots[m_cursor - m_delivered])) {
        ++m_cursor;
    }
    RunSlot(lock, m_cursor++, false);
    return true;
}

bool OrderedHasher::RunHeadIfWaiting(std::unique_lock<std::mutex>& lock) {
    if (m_slots.empty() || !TakesWorker(m_slots.front())) {
        return false;
    }
    RunSlot(lock, m_delivered, true);
    return true;
}

void OrderedHasher::RunSlot(std::unique_lock<std::mutex>& lock, uint64_t index, bool onSubmitter) {
    // Slots stay where they are until delivered, and a running one is never delivered.
    Slot& slot = m_slots[index - m_delivered];
    slot.Now = State::Running;
    --m_waiting;
    lock.unlock();
    HashOutcome outcome = Run(slot.Job, onSubmitter);
    lock.lock();
    slot.Outcome = std::move(outcome);
    slot.Now = State::Done;
    if (index == m_delivered && m_headWanted) {
        m_headDone.notify_one();
    }
}

void OrderedHasher::Spread(size_t least, bool submitterWaits) {
    if (m_waiting < least) {
        return;
    }
    // The submitter mostly waits for the files it delivers, so each CPU gets an engine thread; it
    // hashes a file itself only where it would wait for that very file (see WaitForHead). While
    // the submitter goes on, a thread joins for each batch that has gathered: small files that a
    // few threads keep up with are not spread thin over many, each taking a file and sleeping.
    const int cpus = HashThreadCount();
    const int helpers = m_threads > 1 && cpus > 1 ? std::min(m_threads, cpus) : 0;
    const size_t wantedNow = submitterWaits ? m_waiting : (m_waiting + kBatch - 1) / kBatch;
    const int wanted =
        static_cast<int>(std::min<size_t>(wantedNow, static_cast<size_t>(std::max(helpers, 0)))) -
        m_helpersOffered - m_helpersRunning;
    if (wanted > 0) {
        m_helpersOffered += wanted;
        m_helpers.Offer(Help, this, wanted, true);
    }
}

void OrderedHasher::TellNow() {
    if (std::chrono::steady_clock::now() - m_lastTold >= Interval) {
        m_lastTold = std::chrono::steady_clock::now();
        if (OnWait) {
            OnWait();
        }
    }
}

HashOutcome OrderedHasher::Run(const HashJob& job, bool onSubmitter) {
    HashOutcome outcome;
    if (job.Classes.empty()) {
        return outcome;
    }
    if (onSubmitter && job.MayWait && OnWait) {
        m_lastTold = std::chrono::steady_clock::now();
        OnWait();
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
        if (onSubmitter) {
            TellNow();  // a large file hashed here keeps the progress line going
        }
    };
    // The several-type paths end with a report of (0, 0), meaning "no more progress to show"; the
    // bytes read stay counted.
    const auto countEach = [&](int64_t current, int64_t maximal) {
        if (current != 0 || maximal != 0) {
            count(current);
        }
    };
    auto hashUpTo = [&](int64_t size) {
        if (job.Classes.size() == 1) {
            std::unique_ptr<THash> hash = job.Classes.front()->Create();
            hash->Reset();
            hash->AbsorbStream(*input.Stream, size, job.Classes.front()->TakesWholeChunks, count);
            hash->Finish();
            outcome.Digests.emplace_back(reinterpret_cast<const char*>(hash->DigestBytes()),
                                         hash->DigestSize());
        } else if (job.Until) {
            for (std::optional<ByteString>& digest :
                 HashStreamUntil(*input.Stream, size, job.Classes, HashThreadCount(), countEach, job.Until)) {
                outcome.Digests.push_back(digest.value_or(ByteString()));
            }
        } else {
            outcome.Digests =
                HashStreamWithEach(*input.Stream, size, job.Classes, HashThreadCount(), countEach);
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
            HashOutcome outcome = Run(head.Job, true);
            lock.lock();
            head.Outcome = std::move(outcome);
            head.Now = State::Done;
        }
        if (head.Now != State::Done) {
            return;
        }
        HashOutcome outcome = std::move(head.Outcome);
        m_slots.pop_front();
        ++m_delivered;
        lock.unlock();
        m_deliver(std::move(outcome));
        lock.lock();
    }
}

void OrderedHasher::WaitForHead(std::unique_lock<std::mutex>& lock) {
    Spread(2, true);
    const auto tell = [&] {
        m_lastTold = std::chrono::steady_clock::now();
        if (OnWait) {
            lock.unlock();
            OnWait();
            lock.lock();
        }
    };
    if (RunHeadIfWaiting(lock)) {
        // The file waited for has not been begun: this thread hashes it rather than wait. Only that
        // one, as whatever it hashes holds up what it delivers: a FIFO further on would block the
        // lines before it.
        lock.unlock();
        TellNow();
        lock.lock();
        return;
    }
    m_headWanted = true;
    const bool ready = m_headDone.wait_for(lock, Interval, [&] { return HeadReady(); });
    m_headWanted = false;
    if (!ready) {
        tell();
    }
}

void OrderedHasher::Submit(HashJob job) {
    std::unique_lock lock(m_mutex);
    DeliverReady(lock);
    while (m_slots.size() >= m_window) {
        WaitForHead(lock);
        DeliverReady(lock);
    }
    Slot& slot = m_slots.emplace_back();
    slot.Job = std::move(job);
    if (slot.Job.Classes.empty()) {
        slot.Now = State::Done;
    } else if (slot.Job.Path != "-") {
        ++m_waiting;
    }
    Spread(kBatch, false);
    DeliverReady(lock);
}

void OrderedHasher::Finish() {
    std::unique_lock lock(m_mutex);
    DeliverReady(lock);
    while (!m_slots.empty()) {
        WaitForHead(lock);
        DeliverReady(lock);
    }
}

}  // namespace quandrel::sums
