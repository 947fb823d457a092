#include "hash/turns.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "hash/pieces.h"

namespace quandrel {

namespace {

// The state the two threads share. The stream and `remaining` belong to the thread whose turn it
// is to read, the hash and `lastPiece` to the one whose turn it is to hash; the mutex guards the
// turns and hands each over.
class Turns {
public:
    Turns(TStream& stream, int64_t size, THash& hash)
        : m_stream(stream),
          m_remaining(size),
          m_handBytes(static_cast<size_t>(kPieceSize + std::min(size, kChunkSize))),
          m_hash(hash) {}

    // One thread's buffer: the piece before its chunk, then the chunk.
    struct Hand {
        std::vector<uint8_t> Bytes;
        int64_t Length = 0;
        uint8_t* Data() { return Bytes.data() + kPieceSize; }
    };

    // Takes chunk `chunk` through its read turn and its hash turn. False when the input ended
    // before it or the work stopped. In the hash turn, beforeHash(bytes hashed before this chunk)
    // runs first and afterHash(this chunk's length) last.
    template <class BeforeHash, class AfterHash>
    bool Take(int64_t chunk, Hand& hand, BeforeHash&& beforeHash, AfterHash&& afterHash) {
        {
            std::unique_lock lock(m_mutex);
            const auto gone = [&] { return m_stop || (m_end >= 0 && chunk >= m_end); };
            m_changed.wait(lock, [&] { return gone() || m_readTurn == chunk; });
            if (gone()) {
                return false;
            }
        }
        const bool last = Read(hand);
        {
            std::lock_guard lock(m_mutex);
            ++m_readTurn;
            if (last) {
                m_end = chunk + 1;
            }
        }
        m_changed.notify_all();
        int64_t hashedBefore = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || m_hashTurn == chunk; });
            if (m_stop) {
                return false;
            }
            hashedBefore = m_hashed;
        }
        beforeHash(hashedBefore);
        Hash(hand);
        afterHash(hand.Length);
        {
            std::lock_guard lock(m_mutex);
            ++m_hashTurn;
            m_hashed += hand.Length;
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
    // Reads the next chunk into the hand; true when the input ends with it.
    bool Read(Hand& hand) {
        const int64_t wanted = std::min(m_remaining, kChunkSize);
        if (hand.Bytes.empty()) {
            hand.Bytes.resize(m_handBytes);
        }
        int64_t filled = 0;
        bool ended = false;
        try {
            ended = ReadChunk(m_stream, hand.Data(), wanted, filled);
        } catch (...) {
            m_failure = std::current_exception();
            filled -= filled % kPieceSize;  // the piece in progress never completes
            ended = true;
        }
        hand.Length = filled;
        m_remaining -= filled;
        return ended || m_remaining == 0;
    }

    void Hash(Hand& hand) {
        if (hand.Length < kPieceSize) {
            // A short first piece is followed by the bytes of the piece before it.
            std::memcpy(hand.Bytes.data(), m_lastPiece, kPieceSize);
        }
        for (int64_t offset = 0; offset < hand.Length; offset += kPieceSize) {
            UpdatePiece(m_hash, hand.Data() + offset, std::min(kPieceSize, hand.Length - offset));
        }
        if (hand.Length == kChunkSize) {
            std::memcpy(m_lastPiece, hand.Data() + kChunkSize - kPieceSize, kPieceSize);
        }
    }

    TStream& m_stream;
    int64_t m_remaining;
    size_t m_handBytes;
    THash& m_hash;
    uint8_t m_lastPiece[kPieceSize] = {};  // the last piece of the chunk hashed last (zeros at first)
    std::exception_ptr m_failure;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_readTurn = 0;  // the chunk to read next
    int64_t m_hashTurn = 0;  // the chunk to hash next
    int64_t m_hashed = 0;
    int64_t m_end = -1;  // the number of chunks, once the input has ended
    bool m_stop = false;
};

}  // namespace

void HashInTurns(TStream& stream, int64_t size, THash& hash,
                 const std::function<void(int64_t done)>& pieceDone) {
    size = std::max<int64_t>(size, 0);
    Turns turns(stream, size, hash);
    int64_t reported = 0;
    // Reports the pieces up to `hashed` that have not been reported yet.
    auto reportUpTo = [&](int64_t hashed) {
        while (reported < hashed) {
            reported = std::min(reported + kPieceSize, hashed);
            pieceDone(reported);
        }
    };

    Turns::Hand mine;
    Turns::Hand theirs;
    std::thread other;
    // Stops and joins the other thread on every way out.
    struct Joiner {
        Turns& turns;
        std::thread& thread;
        ~Joiner() {
            if (thread.joinable()) {
                turns.Stop();
                thread.join();
            }
        }
    } joiner{turns, other};
    const auto nothing = [](int64_t) {};
    if (size > kChunkSize) {
        other = std::thread([&] {
            for (int64_t chunk = 1; turns.Take(chunk, theirs, nothing, nothing); chunk += 2) {
            }
        });
    }
    // Only this thread reports: the other thread's chunk before each of its own, then its own.
    const int64_t step = other.joinable() ? 2 : 1;
    for (int64_t chunk = 0;
         turns.Take(chunk, mine, reportUpTo, [&](int64_t length) { reportUpTo(reported + length); });
         chunk += step) {
    }
    if (other.joinable()) {
        other.join();
    }
    reportUpTo(turns.Hashed());
    turns.RethrowFailure();
}

}  // namespace quandrel
