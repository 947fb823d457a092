/*
 * Reads a stream chunk by chunk into a ring of slots and hands the chunks out in order through
 * Next. Inputs longer than one chunk are read by a thread that runs ahead of the consumer; shorter
 * ones are read inside Next. The counters m_published and m_consumed, guarded by the mutex, decide
 * who may use a slot, so the bytes themselves are accessed without the lock. A span from Next is
 * valid until the following call.
 */
#include "hash/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "hash/pieces.h"

namespace quandrel {

// A negative size counts as 0. A size of 10000 gives slots of 4096 + 10000 bytes and no thread.
// m_slotBytes is computed from m_remaining, which must therefore be declared before it.
ReadAhead::ReadAhead(TStream& stream, int64_t size)
    : m_stream(stream),
      m_remaining(std::max<int64_t>(size, 0)),
      m_slotBytes(static_cast<size_t>(kPieceSize + std::min(m_remaining, kChunkSize))),
      m_threaded(size > kChunkSize) {
    if (m_threaded) {
        m_thread = std::thread([this] { ReadAll(); });
    }
}

ReadAhead::~ReadAhead() {
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        // m_stop is looked at only between chunks, so this waits for a read in progress to finish.
        m_thread.join();
    }
}

void ReadAhead::ReadChunk(int64_t c) {
    Slot& slot = m_slots[c % kSlots];
    if (slot.Bytes.empty()) {
        slot.Bytes.resize(m_slotBytes);  // zeros: the piece before the first chunk
    }
    if (c > 0) {
        // The chunk before was whole, or the reading would have ended.
        const Slot& before = m_slots[(c - 1) % kSlots];
        // The last piece of a full chunk starts at kChunkSize, because the data itself starts one
        // piece into the slot.
        std::memcpy(slot.Bytes.data(), before.Bytes.data() + kChunkSize, kPieceSize);
    }
    uint8_t* const data = slot.Bytes.data() + kPieceSize;
    const int64_t wanted = std::min(m_remaining, kChunkSize);
    int64_t filled = 0;
    try {
        while (filled < wanted) {
            const int64_t delivered = m_stream.Read(data + filled, wanted - filled);
            if (delivered <= 0) {
                m_ended = true;
                break;
            }
            filled += delivered;
        }
    } catch (...) {
        // Kept for Next to rethrow: an exception leaving the thread's function would end the
        // program.
        m_failure = std::current_exception();
        // Only whole pieces count after a failure: 10000 bytes become 8192.
        filled -= filled % kPieceSize;
    }
    slot.Length = filled;
    m_remaining -= filled;
}

void ReadAhead::ReadAll() {
    for (int64_t c = 0;; ++c) {
        {
            // The slot of chunk c is free once the consumer is done with the chunk it held before.
            std::unique_lock lock(m_mutex);
            // Chunk c overwrites chunk c - kSlots, which is done with once m_consumed has passed
            // it.
            m_changed.wait(lock, [&] { return m_stop || m_consumed >= c - kSlots + 1; });
            if (m_stop) {
                return;
            }
        }
        ReadChunk(c);
        const bool last = m_failure || m_ended || m_remaining == 0;
        {
            std::lock_guard lock(m_mutex);
            // Both change under one lock, so the consumer cannot see the end without the last
            // chunk.
            ++m_published;
            m_readingDone = last;
        }
        m_changed.notify_all();
        if (last) {
            return;
        }
    }
}

std::span<const uint8_t> ReadAhead::Next() {
    const int64_t c = m_taken;
    bool more = true;
    if (m_threaded) {
        std::unique_lock lock(m_mutex);
        // Asking for chunk c gives back all chunks before it.
        m_consumed = c;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_published > c || m_readingDone; });
        more = m_published > c;
    } else if (c == 0 || !(m_failure || m_ended || m_remaining == 0)) {
        ReadChunk(c);
    } else {
        more = false;
    }
    const Slot& slot = m_slots[c % kSlots];
    if (!more || slot.Length == 0) {
        // The end, or a failure with no whole piece read before it.
        if (m_failure) {
            // A failure after some whole pieces surfaces here one call later, once those pieces
            // have been handed out.
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        }
        return {};
    }
    ++m_taken;
    return {slot.Bytes.data() + kPieceSize, static_cast<size_t>(slot.Length)};
}

}  // namespace quandrel
