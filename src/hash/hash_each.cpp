#include "hash/hash_each.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

#include "hash/engine_pool.h"
#include "hash/one_pass.h"
#include "hash/pieces.h"

namespace quandrel {

namespace {

// Chunks in flight: the fastest type runs at most this many chunks ahead of the slowest, and the
// memory stays bounded whatever the size of the input.
constexpr int64_t kSlots = 4;

// The state that the reading thread and the hashing threads share; the mutex guards every member
// but the slots' bytes, which belong to the reader until it publishes a chunk and to the hashing
// threads until every type has absorbed it.
class SharedRead {
public:
    explicit SharedRead(std::span<const THashClass> classes)
        : m_classes(classes), m_next(classes.size(), 0), m_busy(classes.size()) {
        for (THashClass cls : classes) {
            m_hashes.push_back(cls->Create());
            m_hashes.back()->Reset();
        }
    }

    // The reading side.
    ChunkBuffer& SlotFor(int64_t chunk) { return m_slots[chunk % kSlots]; }
    // Waits until the slot of the chunk is free (or the work stops); true when it is.
    bool WaitForSlot(int64_t chunk, const std::function<void()>& onProgress) {
        return WaitUntil([&] { return Slowest() > chunk - kSlots; }, onProgress);
    }
    void Publish() {
        {
            std::lock_guard lock(m_mutex);
            ++m_chunksRead;
        }
        m_workReady.notify_all();
    }
    // Marks the end of the input and waits until every type has absorbed it.
    bool FinishReading(const std::function<void()>& onProgress) {
        {
            std::lock_guard lock(m_mutex);
            m_readingDone = true;
        }
        m_workReady.notify_all();
        return WaitUntil([&] { return Slowest() == m_chunksRead; }, onProgress);
    }
    // Chunks that every type has absorbed.
    int64_t ChunksDone() {
        std::lock_guard lock(m_mutex);
        return Slowest();
    }
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_workReady.notify_all();
        m_progress.notify_all();
    }
    void RethrowFailure() {
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
    }
    std::vector<ByteString> Digests() {
        std::vector<ByteString> digests;
        for (const std::unique_ptr<THash>& hash : m_hashes) {
            hash->Finish();
            digests.emplace_back(reinterpret_cast<const char*>(hash->DigestBytes()), hash->DigestSize());
        }
        return digests;
    }

    // The hashing side: absorbs chunks until the input ends or the work stops.
    void Work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_stop) {
                return;
            }
            if (HashOne(lock)) {
                continue;
            }
            if (m_readingDone && Slowest() == m_chunksRead) {
                return;
            }
            m_workReady.wait(lock);
        }
    }
    static void WorkOn(void* shared) { static_cast<SharedRead*>(shared)->Work(); }

private:
    // Absorbs the next chunk of the type furthest behind that has one ready; false when none has.
    // Called with the lock held, which it releases while it hashes.
    bool HashOne(std::unique_lock<std::mutex>& lock) {
        const int pick = FurthestBehindReady();
        if (pick < 0) {
            return false;
        }
        m_busy[pick] = true;
        ChunkBuffer& slot = SlotFor(m_next[pick]);
        lock.unlock();
        try {
            slot.HashInto(*m_hashes[pick], m_classes[pick]->TakesWholeChunks);
        } catch (...) {
            lock.lock();
            m_failure = std::current_exception();
            m_stop = true;
            m_workReady.notify_all();
            m_progress.notify_all();
            return true;
        }
        lock.lock();
        const int64_t slowestBefore = Slowest();
        m_busy[pick] = false;
        ++m_next[pick];
        if (Slowest() != slowestBefore) {
            m_progress.notify_all();
            // At the end, the others may be waiting for the last chunk to be absorbed.
            m_workReady.notify_all();
        }
        return true;
    }
    int64_t Slowest() const {
        return m_next.empty() ? m_chunksRead : *std::min_element(m_next.begin(), m_next.end());
    }
    int FurthestBehindReady() const {
        int pick = -1;
        for (size_t h = 0; h < m_next.size(); ++h) {
            if (!m_busy[h] && m_next[h] < m_chunksRead && (pick < 0 || m_next[h] < m_next[pick])) {
                pick = static_cast<int>(h);
            }
        }
        return pick;
    }
    // Waits for done() under the lock, absorbing chunks meanwhile where one is ready, so that the
    // work ends even when no engine thread takes part; reports progress (without the lock) each
    // time the slowest type moves on. False when the work stopped first.
    bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& onProgress) {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_stop) {
                return false;
            }
            if (done()) {
                return true;
            }
            const int64_t slowest = Slowest();
            if (!HashOne(lock)) {
                m_progress.wait(lock,
                                [&] { return m_stop || Slowest() != slowest || FurthestBehindReady() >= 0; });
            }
            if (!m_stop && Slowest() != slowest) {
                lock.unlock();
                onProgress();
                lock.lock();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_workReady;  // a chunk was published, or the work ended
    std::condition_variable m_progress;   // the slowest type moved on, or the work stopped
    ChunkBuffer m_slots[kSlots];
    std::span<const THashClass> m_classes;
    std::vector<std::unique_ptr<THash>> m_hashes;
    std::vector<int64_t> m_next;  // per type: the next chunk it absorbs
    std::vector<char> m_busy;     // per type: a thread is absorbing a chunk
    int64_t m_chunksRead = 0;
    bool m_readingDone = false;
    bool m_stop = false;
    std::exception_ptr m_failure;
};

}  // namespace

std::vector<ByteString> HashStreamWithEach(TStream& stream, int64_t size, std::span<const THashClass> classes,
                                           int threads, const EachProgress& progress) {
    auto report = [&](int64_t current, int64_t maximal) {
        if (progress) {
            progress(current, maximal);
        }
    };
    if (TakesOnePass(size)) {
        std::vector<ByteString> digests;
        for (std::optional<ByteString>& digest : HashInOnePass(stream, size, classes, progress, nullptr)) {
            digests.push_back(std::move(*digest));
        }
        return digests;
    }
    const int64_t total = size;
    int64_t read = 0;
    try {
        SharedRead shared(classes);
        report(0, total);
        const auto onProgress = [&] { report(std::min(read, shared.ChunksDone() * kChunkSize), total); };
        {
            SharedJob helpers;
            // Stops the helpers on a way out by an exception, before the shared state goes.
            struct Stopper {
                SharedRead& shared;
                SharedJob& helpers;
                ~Stopper() {
                    shared.Stop();
                    helpers.Finish();
                }
            } stopper{shared, helpers};
            helpers.Offer(SharedRead::WorkOn, &shared,
                          std::min(threads - 1, static_cast<int>(classes.size())));
            bool ended = false;
            for (int64_t chunk = 0; read < size && !ended; ++chunk) {
                if (!shared.WaitForSlot(chunk, onProgress)) {
                    break;
                }
                ChunkBuffer& slot = shared.SlotFor(chunk);
                slot.Allocate(size);
                if (chunk > 0) {
                    // The previous chunk was whole, or the reading would have ended.
                    std::memcpy(slot.PieceBefore(),
                                shared.SlotFor(chunk - 1).Data() + kChunkSize - kPieceSize, kPieceSize);
                }
                const int64_t wanted = std::min(size - read, kChunkSize);
                int64_t filled = 0;
                ended = ReadChunk(stream, slot.Data(), wanted, filled);
                slot.Length = filled;
                read += filled;
                shared.Publish();
                onProgress();
            }
            shared.FinishReading(onProgress);
            helpers.Finish();
        }
        shared.RethrowFailure();
        std::vector<ByteString> digests = shared.Digests();
        report(0, 0);
        return digests;
    } catch (...) {
        report(0, 0);
        throw;
    }
}

}  // namespace quandrel
