#include "hash/hash_each.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>

#include "hash/engine_pool.h"
#include "hash/one_pass.h"
#include "hash/pieces.h"

namespace quandrel {

namespace {

// Chunks in flight: the fastest type runs at most this many chunks ahead of the slowest, and the
// memory stays bounded whatever the size of the input. Enough for several threads to read at once
// while the others hash: one thread copies from the page cache slower than the fast types hash.
constexpr int64_t kSlots = 8;
// Threads that read beside those that hash, where the stream reads at offsets.
constexpr int kReaders = 3;

// The state that the reading thread and the hashing threads share; the mutex guards every member
// but the slots' bytes, which belong to the reader until it publishes a chunk and to the hashing
// threads until every type has absorbed it.
class SharedRead {
public:
    explicit SharedRead(std::span<const THashClass> classes)
        : m_classes(classes), m_next(classes.size(), 0), m_busy(classes.size()) {
        std::fill(std::begin(m_slotChunk), std::end(m_slotChunk), -1);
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
    // Lets every thread read chunks of size bytes at offsets from start, in any order; the caller
    // then waits with FinishReading. Before any thread works.
    void ReadAtOffsets(TStream& stream, int64_t start, int64_t size) {
        m_stream = &stream;
        m_start = start;
        m_size = size;
        m_endChunk = size / kChunkSize + (size % kChunkSize != 0 ? 1 : 0);  // size may be the largest
    }
    // Marks the end of the input and waits until every type has absorbed it.
    bool FinishReading(const std::function<void()>& onProgress) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_stream) {
                m_endChunk = m_chunksRead;
            }
        }
        m_workReady.notify_all();
        return WaitUntil([&] { return Slowest() >= m_endChunk; }, onProgress);
    }
    // Bytes of the chunks published, where every thread reads at offsets.
    int64_t BytesRead() {
        std::lock_guard lock(m_mutex);
        return m_bytesRead;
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
            if (DoOne(lock)) {
                continue;
            }
            if (Slowest() >= m_endChunk) {
                return;
            }
            m_workReady.wait(lock);
        }
    }
    static void WorkOn(void* shared) { static_cast<SharedRead*>(shared)->Work(); }

private:
    // Reads a chunk where a slot is free, or else hashes one; false when neither can be done.
    bool DoOne(std::unique_lock<std::mutex>& lock) { return ReadOne(lock) || HashOne(lock); }
    bool MayRead() const { return m_stream && m_claimed < m_endChunk && m_claimed - Slowest() < kSlots; }
    // Reads the next chunk not claimed yet into its slot, with the piece before it from the stream
    // (zeros before the start). Chunks are published in their order, whichever read ends first;
    // one that ends short ends the input there. Called with the lock held, released while reading.
    bool ReadOne(std::unique_lock<std::mutex>& lock) {
        if (m_stop || !MayRead()) {
            return false;
        }
        const int64_t chunk = m_claimed++;
        ChunkBuffer& slot = SlotFor(chunk);
        lock.unlock();
        const int64_t offset = chunk * kChunkSize;
        const int64_t wanted = std::min(m_size - offset, kChunkSize);
        int64_t filled = 0;
        bool ended = false;
        try {
            slot.Allocate(m_size);
            if (chunk == 0) {
                std::memset(slot.PieceBefore(), 0, kPieceSize);
                ended = ReadChunk(*m_stream, slot.Data(), wanted, filled, m_start);
            } else {
                int64_t withPiece = 0;
                ended = ReadChunk(*m_stream, slot.PieceBefore(), kPieceSize + wanted, withPiece,
                                  m_start + offset - kPieceSize);
                filled = std::max<int64_t>(withPiece - kPieceSize, 0);
            }
        } catch (...) {
            lock.lock();
            Fail(std::current_exception());
            return true;
        }
        slot.Length = filled;
        lock.lock();
        if (ended || filled < wanted) {
            // A chunk past the end of what the stream holds is not absorbed at all.
            m_endChunk = std::min(m_endChunk, filled > 0 ? chunk + 1 : chunk);
        }
        m_slotChunk[chunk % kSlots] = chunk;
        while (m_chunksRead < m_claimed && m_slotChunk[m_chunksRead % kSlots] == m_chunksRead) {
            if (m_chunksRead < m_endChunk) {
                m_bytesRead += SlotFor(m_chunksRead).Length;
            }
            ++m_chunksRead;
        }
        m_workReady.notify_all();
        m_progress.notify_all();
        return true;
    }
    void Fail(std::exception_ptr failure) {
        if (!m_failure) {
            m_failure = failure;
        }
        m_stop = true;
        m_workReady.notify_all();
        m_progress.notify_all();
    }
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
            m_busy[pick] = false;
            Fail(std::current_exception());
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
            if (!m_busy[h] && m_next[h] < std::min(m_chunksRead, m_endChunk) &&
                (pick < 0 || m_next[h] < m_next[pick])) {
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
            if (!DoOne(lock)) {
                m_progress.wait(lock, [&] {
                    return m_stop || Slowest() != slowest || FurthestBehindReady() >= 0 || MayRead();
                });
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
    int64_t m_chunksRead = 0;     // chunks published, in their order
    // Chunks to absorb: all there are once known (reading at offsets) or the reading ended.
    int64_t m_endChunk = std::numeric_limits<int64_t>::max();
    // Reading at offsets: the stream, where and how much, the chunks claimed, each slot's chunk.
    TStream* m_stream = nullptr;
    int64_t m_start = 0;
    int64_t m_size = 0;
    int64_t m_claimed = 0;
    int64_t m_bytesRead = 0;  // of the chunks published
    int64_t m_slotChunk[kSlots];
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
        const bool atOffsets = stream.ReadsAtOffsets() && size >= 0;
        if (atOffsets) {
            shared.ReadAtOffsets(stream, stream.Position(), size);
        }
        report(0, total);
        const auto onProgress = [&] {
            report(std::min(atOffsets ? shared.BytesRead() : read, shared.ChunksDone() * kChunkSize), total);
        };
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
            helpers.Offer(
                SharedRead::WorkOn, &shared,
                std::min(threads - 1, static_cast<int>(classes.size()) + (atOffsets ? kReaders : 0)));
            bool ended = atOffsets;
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
