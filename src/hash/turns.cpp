#include "hash/turns.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>

#include "hash/engine_pool.h"
#include "hash/pieces.h"

namespace quandrel {

namespace {

// One thread's chunk, with how its read ended.
struct Hand {
    ChunkBuffer Chunk;
    bool Ended = false;  // the input ends with this chunk
    std::exception_ptr Failure;
};

// The state the two threads share. The stream's position and `remaining` belong to the thread whose
// turn it is to read (streams read at offsets have no read turn), the hash and `lastPiece` to the
// one whose turn it is to hash; the mutex guards the turns and hands each over.
class Turns {
public:
    Turns(TStream& stream, int64_t size, THash& hash, bool wholeChunks)
        : m_stream(stream),
          m_atOffsets(stream.ReadsAtOffsets()),
          m_start(m_atOffsets ? stream.Position() : 0),
          m_size(size),
          m_remaining(size),
          m_hash(hash),
          m_wholeChunks(wholeChunks),
          m_chunks(size / kChunkSize + (size % kChunkSize != 0 ? 1 : 0)) {}

    // Claims the next chunk and takes it through its read and its hash turn. False when the input
    // ended before it or the work stopped. Chunks are claimed in order, so whichever threads take
    // part, each chunk's turns come after those of the chunks before it. In the hash turn,
    // beforeHash(bytes hashed before this chunk) runs first and afterHash(bytes hashed with this
    // chunk) last.
    template <class BeforeHash, class AfterHash>
    bool TakeNext(Hand& hand, BeforeHash&& beforeHash, AfterHash&& afterHash) {
        int64_t chunk = 0;
        {
            std::unique_lock lock(m_mutex);
            chunk = m_claimed;
            if (Gone(chunk) || (chunk > 0 && chunk >= m_chunks)) {
                return false;
            }
            ++m_claimed;
            m_changed.wait(lock, [&] { return Gone(chunk) || m_atOffsets || m_readTurn == chunk; });
            if (Gone(chunk)) {
                return false;
            }
        }
        Read(chunk, hand);
        if (!m_atOffsets) {
            {
                std::lock_guard lock(m_mutex);
                ++m_readTurn;
                if (hand.Ended) {
                    m_end = chunk + 1;
                }
            }
            m_changed.notify_all();
        }
        int64_t hashedBefore = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return Gone(chunk) || m_hashTurn == chunk; });
            if (Gone(chunk)) {
                return false;
            }
            if (hand.Ended) {
                // The first chunk to end the input, in order, ends it: what a read at a later
                // offset found (a file that grew meanwhile) is not hashed.
                m_end = chunk + 1;
            }
            hashedBefore = m_hashed;
        }
        beforeHash(hashedBefore);
        Hash(hand);
        if (hand.Failure) {
            m_failure = hand.Failure;
        }
        afterHash(hashedBefore + hand.Chunk.Length);
        {
            std::lock_guard lock(m_mutex);
            ++m_hashTurn;
            m_hashed += hand.Chunk.Length;
        }
        m_changed.notify_all();
        return true;
    }

    // The bytes hashed so far, in order.
    int64_t Hashed() {
        std::lock_guard lock(m_mutex);
        return m_hashed;
    }
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
    }
    // Rethrows a read error once everything before it is hashed.
    void RethrowFailure() {
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
    }

private:
    bool Gone(int64_t chunk) const { return m_stop || (m_end >= 0 && chunk >= m_end); }

    // Reads the chunk into the hand and notes whether the input ends with it.
    void Read(int64_t chunk, Hand& hand) {
        const int64_t offset = chunk * kChunkSize;
        const int64_t wanted =
            std::clamp<int64_t>(m_atOffsets ? m_size - offset : m_remaining, 0, kChunkSize);
        hand.Chunk.Allocate(m_size);
        hand.Failure = nullptr;
        int64_t filled = 0;
        bool ended = false;
        try {
            ended =
                ReadChunk(m_stream, hand.Chunk.Data(), wanted, filled, m_atOffsets ? m_start + offset : -1);
        } catch (...) {
            hand.Failure = std::current_exception();
            filled -= filled % kPieceSize;  // the piece in progress never completes
            ended = true;
        }
        hand.Chunk.Length = filled;
        if (!m_atOffsets) {
            m_remaining -= filled;
        }
        hand.Ended = ended || offset + filled == m_size;
    }

    void Hash(Hand& hand) {
        ChunkBuffer& chunk = hand.Chunk;
        if (!m_wholeChunks && chunk.Length < kPieceSize) {
            // A short first piece is followed by the bytes of the piece before it.
            std::memcpy(chunk.PieceBefore(), m_lastPiece, kPieceSize);
        }
        chunk.HashInto(m_hash, m_wholeChunks);
        if (!m_wholeChunks && chunk.Length == kChunkSize) {
            std::memcpy(m_lastPiece, chunk.Data() + kChunkSize - kPieceSize, kPieceSize);
        }
    }

    TStream& m_stream;
    const bool m_atOffsets;
    const int64_t m_start;  // the stream's position when a stream read at offsets is handed over
    const int64_t m_size;
    int64_t m_remaining;  // of a stream read one chunk after the other
    THash& m_hash;
    const bool m_wholeChunks;
    const int64_t m_chunks;                // of the size asked for
    uint8_t m_lastPiece[kPieceSize] = {};  // the last piece of the chunk hashed last (zeros at first)
    std::exception_ptr m_failure;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_claimed = 0;   // the chunk to claim next
    int64_t m_readTurn = 0;  // the chunk to read next, where reads take turns
    int64_t m_hashTurn = 0;  // the chunk to hash next
    int64_t m_hashed = 0;
    int64_t m_end = -1;  // the number of chunks, once the input has ended
    bool m_stop = false;
};

}  // namespace

void HashInTurns(TStream& stream, int64_t size, THash& hash, bool wholeChunks,
                 const std::function<void(int64_t hashed)>& hashed) {
    size = std::max<int64_t>(size, 0);
    Turns turns(stream, size, hash, wholeChunks);
    int64_t told = 0;
    // Tells the bytes hashed up to `upTo`, unless they have been told.
    auto tell = [&](int64_t upTo) {
        if (upTo > told) {
            told = upTo;
            hashed(told);
        }
    };

    // A helper takes chunks as this thread does, with a hand of its own, but tells nothing.
    struct Helper {
        Turns& turns;
        Hand hand;
        static void Take(void* context) {
            Helper& helper = *static_cast<Helper*>(context);
            const auto nothing = [](int64_t) {};
            while (helper.turns.TakeNext(helper.hand, nothing, nothing)) {
            }
        }
    } helper{turns, {}};
    SharedJob second;
    // Stops the helper on a way out by an exception (a throwing `hashed`), before its hand goes.
    struct Stopper {
        Turns& turns;
        SharedJob& job;
        ~Stopper() {
            turns.Stop();
            job.Finish();
        }
    } stopper{turns, second};
    // A stream read to its end whatever its size is offered a helper only once its first chunk
    // came whole: it may hold a few bytes.
    const bool sizeKnown = size != std::numeric_limits<int64_t>::max();
    bool offered = false;
    if (size > kChunkSize && sizeKnown) {
        second.Offer(Helper::Take, &helper, 1);
        offered = true;
    }
    Hand mine;
    // Only this thread tells: the chunks before each of its own, then its own.
    while (turns.TakeNext(mine, tell, tell)) {
        if (!offered && mine.Chunk.Length == kChunkSize && !mine.Ended) {
            second.Offer(Helper::Take, &helper, 1);
            offered = true;
        }
    }
    // Every chunk is claimed; the helper may still be hashing the last ones.
    second.Finish();
    tell(turns.Hashed());
    turns.RethrowFailure();
}

}  // namespace quandrel
