/*
 * Reads a small stream into one ChunkBuffer and runs each requested type over the same bytes on
 * the calling thread. A process-wide table of speeds, filled from inputs long enough to time,
 * decides the order when the caller may stop early. Digests are stored at their class's position
 * in `classes`, whatever the order of hashing. The size must have passed TakesOnePass, because the
 * buffer holds one chunk at most.
 */
#include "hash/one_pass.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <numeric>
#include <unordered_map>

#include "hash/pieces.h"
#include "hash/thread_seconds.h"

namespace quandrel {

namespace {

// Inputs shorter than this say little about a type's speed: its set-up outweighs its bytes.
constexpr int64_t kTimedBytes = 16 * kPieceSize;

// The processor time per byte each type took on its last timed input, for the whole process.
class Speeds {
public:
    static Speeds& Instance() {
        static Speeds speeds;
        return speeds;
    }
    // 0 while the type has not been timed.
    double SecondsPerByte(THashClass cls) {
        // Callers on several threads share the one table.
        std::lock_guard lock(m_mutex);
        const auto found = m_secondsPerByte.find(cls);
        return found == m_secondsPerByte.end() ? 0 : found->second;
    }
    void Note(THashClass cls, double seconds, int64_t bytes) {
        std::lock_guard lock(m_mutex);
        // The floor keeps the result above 0, which SecondsPerByte reserves for untimed types. One
        // millisecond for 100000 bytes is noted as 1e-8.
        m_secondsPerByte[cls] = std::max(seconds, 1e-12) / static_cast<double>(bytes);
    }

private:
    std::mutex m_mutex;
    std::unordered_map<THashClass, double> m_secondsPerByte;
};

}  // namespace

// Up to 1048576 bytes, inclusive; a negative size is refused.
bool TakesOnePass(int64_t size) { return size >= 0 && size <= kChunkSize; }

std::vector<std::optional<ByteString>> HashInOnePass(TStream& stream, int64_t size,
                                                     std::span<const THashClass> classes,
                                                     const EachProgress& progress,
                                                     const EachFinished& finished) {
    auto report = [&](int64_t current, int64_t maximal) {
        if (progress) {
            progress(current, maximal);
        }
    };
    try {
        report(0, size);
        ChunkBuffer chunk;
        chunk.Allocate(size);
        int64_t filled = 0;
        // The stream may end before `size`, so everything below goes by `filled`.
        ReadChunk(stream, chunk.Data(), std::max<int64_t>(size, 0), filled);
        chunk.Length = filled;

        // Untimed types first, so that each is timed once; then the fastest.
        std::vector<size_t> order(classes.size());
        std::iota(order.begin(), order.end(), 0);
        const bool timed = finished && filled >= kTimedBytes;
        if (finished) {
            // Copied before sorting: another thread may note a speed meanwhile, and the comparison
            // must not change during the sort. Speeds of 2e-9, 0 and 1e-9 give the order 1, 2, 0;
            // equal ones keep the caller's order.
            std::vector<double> speeds;
            for (THashClass cls : classes) {
                speeds.push_back(Speeds::Instance().SecondsPerByte(cls));
            }
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return speeds[a] < speeds[b]; });
        }
        std::vector<std::optional<ByteString>> digests(classes.size());
        for (size_t index : order) {
            const double began = timed ? ThreadSeconds() : 0;
            std::unique_ptr<THash> hash = classes[index]->Create();
            hash->Reset();
            // Empty input goes from Reset straight to Finish.
            if (filled > 0) {
                chunk.HashInto(*hash, classes[index]->TakesWholeChunks);
            }
            hash->Finish();
            ByteString& digest = digests[index].emplace(reinterpret_cast<const char*>(hash->DigestBytes()),
                                                        hash->DigestSize());
            if (timed) {
                Speeds::Instance().Note(classes[index], ThreadSeconds() - began, filled);
            }
            if (finished && finished(index, digest)) {
                break;
            }
        }
        report(filled, size);
        report(0, 0);
        return digests;
    } catch (...) {
        // Progress ends with (0, 0) on failure as on success.
        report(0, 0);
        throw;
    }
}

}  // namespace quandrel
