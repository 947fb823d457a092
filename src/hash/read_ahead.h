// Reading a stream in chunks on a thread of its own while the caller hashes the chunks before:
// reading a page-cached file and hashing it then take the time of the slower of the two, not of
// both. Inputs of one chunk or less are read on the caller's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "hash/hash.h"

namespace quandrel {

class ReadAhead {
public:
    // Reads up to size bytes from the stream's position; fewer when the stream ends first.
    ReadAhead(TStream& stream, int64_t size);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next chunk, valid until the next call; the kPieceSize bytes before it hold the end of the
    // chunk before (zeros before the first), as pieces.h asks. Empty at the end. When a read failed,
    // the whole pieces read before the failure come first, and the call after them throws what the
    // read threw.
    std::span<const uint8_t> Next();

private:
    struct Slot {
        std::vector<uint8_t> Bytes;
        int64_t Length = 0;
    };
    static constexpr int64_t kSlots = 3;

    // Reads chunk c into its slot; a failure is kept for the consumer.
    void ReadChunk(int64_t c);
    void ReadAll();

    TStream& m_stream;
    int64_t m_remaining;
    bool m_ended = false;
    std::exception_ptr m_failure;
    size_t m_slotBytes;  // allocated at a slot's first use
    Slot m_slots[kSlots];
    int64_t m_taken = 0;  // chunks handed to the consumer (its own)

    // With a reading thread; the mutex guards the counters below and the hand-over of slots.
    bool m_threaded;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_consumed = 0;   // chunks the consumer is done with
    int64_t m_published = 0;  // chunks read
    bool m_readingDone = false;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace quandrel
