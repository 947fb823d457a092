// Reading a large stream straight into BLAKE3 subtrees. The stream is cut into spans of 256
// chunks; this thread and the engine threads each read spans at their offsets into a buffer of
// their own, small enough to stay in the core's cache, and hash each whole span at once into the
// chaining value of its subtree. This thread joins the values to the tree in order as they come;
// the threads never wait for each other but where a thread would run too far ahead of the tree.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "hash/blake3.h"
#include "hash/blake3_kernels.h"
#include "hash/engine_pool.h"
#include "hash/pieces.h"

namespace quandrel {

namespace {

using namespace blake3;

constexpr int kSpanLevel = 8;
constexpr size_t kSpanChunks = size_t{1} << kSpanLevel;
constexpr int64_t kSpanBytes = kSpanChunks * kChunkLength;
// Spans between the tree and the furthest span taken: at least this many, and more on many
// threads, so that a thread seldom waits for a slow span before it.
constexpr int64_t kWindowSpans = 64;
constexpr int64_t kWindowSpansPerThread = 16;
// A thread joins only for this many spans of its own (1 MiB): a thread costs more to start and wake
// than it saves on less.
constexpr int64_t kSpansPerThread = 4;
// Progress is told each time this many spans have joined the tree.
constexpr int64_t kTellSpans = 64;

// A span after its read. A condensed span was whole and not known to end the input; should the
// span after it come back empty, it is reopened from its spine and its last chunk.
struct Span {
    bool Ready = false;  // read and hashed, not joined yet
    bool Condensed = false;
    int64_t Length = 0;  // the bytes read; of a read that failed, only its whole pieces
    size_t Holder = 0;   // of a span not condensed: the reader whose buffer holds its bytes
    uint8_t Cv[kCvLength];
    uint8_t Spine[kSpanLevel][kCvLength];
    uint8_t LastChunk[kChunkLength];
};

// One thread's reads: its buffer, which keeps the bytes of the span it stopped at.
struct Reader {
    std::unique_ptr<uint8_t[]> Buffer = std::make_unique_for_overwrite<uint8_t[]>(kSpanBytes);
    std::exception_ptr Failure;
};

// What the threads share; the mutex guards everything but the bytes of a span that a thread has
// taken and not handed back, and the readers' buffers.
struct SpanWork {
    SpanWork(TStream& stream, int64_t start, int64_t size, int64_t lastSpan, int threads)
        : Stream(stream),
          Start(start),
          Size(size),
          LastSpan(lastSpan),
          Spans(static_cast<size_t>(std::max(kWindowSpans, kWindowSpansPerThread * threads))),
          Readers(static_cast<size_t>(threads)) {}

    Span& SpanAt(int64_t i) { return Spans[static_cast<size_t>(i) % Spans.size()]; }
    int64_t Window() const { return static_cast<int64_t>(Spans.size()); }

    TStream& Stream;
    const int64_t Start;  // the stream's offset of the input's first byte
    const int64_t Size;
    const int64_t LastSpan;  // holds the input's last byte: never condensed, its last chunk stays open
    std::vector<Span> Spans;
    std::vector<Reader> Readers;

    std::mutex Mutex;
    std::condition_variable Changed;
    size_t NextReader = 0;
    int64_t Next = 0;                                   // the next span to take
    int64_t End = std::numeric_limits<int64_t>::max();  // the first span found not condensed
    int64_t Joined = 0;                                 // spans joined to the tree
    bool Stop = false;
    bool JoinerWaits = false;  // the calling thread waits for span Joined
    int HelpersWaiting = 0;    // for the tree to catch up
};

// Reads span i into the reader's buffer and hashes it; false when it does not condense (it ends
// the input or its read failed): its bytes then stay in the buffer.
bool ReadSpan(SpanWork& work, Reader& reader, int64_t i, Span& span) {
    const int64_t offset = i * kSpanBytes;
    int64_t filled = 0;
    try {
        ReadChunk(work.Stream, reader.Buffer.get(), std::min(kSpanBytes, work.Size - offset), filled,
                  work.Start + offset);
    } catch (...) {
        reader.Failure = std::current_exception();
        filled -= filled % kPieceSize;  // the piece in progress never completes
    }
    span.Length = filled;
    span.Condensed = filled == kSpanBytes && i != work.LastSpan && !reader.Failure;
    if (span.Condensed) {
        HashSubtree(reader.Buffer.get(), kSpanChunks, static_cast<uint64_t>(i) * kSpanChunks, span.Cv,
                    span.Spine);
        std::memcpy(span.LastChunk, reader.Buffer.get() + kSpanBytes - kChunkLength, kChunkLength);
    }
    return span.Condensed;
}

// Takes the next span, if one is left and within the window; -1 when none is left, -2 when the
// window is full. Called with the lock held.
int64_t TakeSpan(SpanWork& work) {
    if (work.Stop || work.Next > work.LastSpan || work.Next >= work.End) {
        return -1;
    }
    if (work.Next >= work.Joined + work.Window()) {
        return -2;
    }
    return work.Next++;
}

// Hands a span back. Called with the lock held.
void HandBack(SpanWork& work, int64_t i, Span& span, bool condensed, size_t reader) {
    span.Ready = true;
    if (!condensed) {
        span.Holder = reader;
        work.End = std::min(work.End, i);
    }
    if (work.JoinerWaits && (i == work.Joined || !condensed)) {
        work.Changed.notify_all();
    }
}

// An engine thread: spans until none is left, or one it read ends the input.
void HelpWithSpans(void* context) {
    SpanWork& work = *static_cast<SpanWork*>(context);
    std::unique_lock lock(work.Mutex);
    const size_t r = work.NextReader++;
    Reader& reader = work.Readers[r];
    for (;;) {
        const int64_t i = TakeSpan(work);
        if (i == -1) {
            return;
        }
        if (i == -2) {
            ++work.HelpersWaiting;
            work.Changed.wait(lock);
            --work.HelpersWaiting;
            continue;
        }
        Span& span = work.SpanAt(i);
        lock.unlock();
        const bool condensed = ReadSpan(work, reader, i, span);
        lock.lock();
        HandBack(work, i, span, condensed, r);
        if (!condensed) {
            return;  // the buffer keeps the span's bytes
        }
    }
}

}  // namespace

void THash_BLAKE3::AbsorbStream(TStream& stream, int64_t size, bool wholeChunks,
                                const std::function<void(int64_t hashed)>& hashed) {
    // A stream read to its end, whatever its size (std::numeric_limits<int64_t>::max()), may be
    // short: it is read as every type reads it, so that it starts no threads for a few bytes.
    if (!stream.ReadsAtOffsets() || size <= kSpanBytes || size == std::numeric_limits<int64_t>::max() ||
        m_chunks != 0 || m_pendingLength != 0) {
        THash::AbsorbStream(stream, size, wholeChunks, hashed);
        return;
    }
    const int64_t lastSpan = (size - 1) / kSpanBytes;
    const int threads =
        static_cast<int>(std::clamp<int64_t>((lastSpan + 1) / kSpansPerThread, 1, HashThreadCount()));
    auto work = std::make_unique<SpanWork>(stream, stream.Position(), size, lastSpan, threads);
    SharedJob helpers;
    // Stops the helpers on every way out (a `hashed` that throws), before the work goes.
    struct Stopper {
        SpanWork& work;
        SharedJob& helpers;
        ~Stopper() {
            {
                std::lock_guard lock(work.Mutex);
                work.Stop = true;
            }
            work.Changed.notify_all();
            helpers.Finish();
        }
    } stopper{*work, helpers};
    helpers.Offer(HelpWithSpans, work.get(), threads - 1);

    std::unique_lock lock(work->Mutex);
    const size_t mine = work->NextReader++;
    Reader& reader = work->Readers[mine];
    bool reading = true;
    // The last condensed span is pushed only once the next span is known not to be empty.
    Span waiting;
    bool isWaiting = false;
    int64_t told = 0;
    for (;;) {
        // Joins the spans that are ready, in order, up to the first that ends the input.
        while (work->SpanAt(work->Joined).Ready && work->Joined < work->End) {
            Span& span = work->SpanAt(work->Joined);
            lock.unlock();
            if (isWaiting) {
                PushSubtree(waiting.Cv, kSpanLevel);
            }
            std::memcpy(&waiting, &span, sizeof span);
            isWaiting = true;
            lock.lock();
            span.Ready = false;
            ++work->Joined;
            if (work->HelpersWaiting > 0) {
                work->Changed.notify_all();
            }
        }
        if (work->Joined == work->End && work->SpanAt(work->End).Ready) {
            break;
        }
        if (work->Joined - told >= kTellSpans) {
            told = work->Joined;
            lock.unlock();
            hashed(told * kSpanBytes);
            lock.lock();
            continue;
        }
        const int64_t i = reading ? TakeSpan(*work) : -1;
        if (i >= 0) {
            Span& span = work->SpanAt(i);
            lock.unlock();
            const bool condensed = ReadSpan(*work, reader, i, span);
            lock.lock();
            HandBack(*work, i, span, condensed, mine);
            reading = condensed;  // this buffer keeps the span's bytes
            continue;
        }
        work->JoinerWaits = true;
        work->Changed.wait(lock, [&] {
            return work->SpanAt(work->Joined).Ready ||
                   (work->Joined == work->End && work->SpanAt(work->End).Ready);
        });
        work->JoinerWaits = false;
    }
    // The first span that ends the input: its bytes are in the buffer of the thread that read it,
    // and what came after it is not hashed.
    const Span& last = work->SpanAt(work->End);
    const Reader& holder = work->Readers[last.Holder];
    const int64_t end = work->End;
    work->Stop = true;
    lock.unlock();
    work->Changed.notify_all();
    helpers.Finish();  // the spans after the end that helpers were reading are not hashed
    if (isWaiting) {
        if (last.Length > 0) {
            PushSubtree(waiting.Cv, kSpanLevel);
        } else {
            Reopen(waiting.Spine, kSpanLevel, waiting.LastChunk);
        }
    }
    Update(holder.Buffer.get(), static_cast<int32_t>(last.Length));
    hashed(end * kSpanBytes + last.Length);
    if (holder.Failure) {
        std::rethrow_exception(holder.Failure);
    }
}

void THash_BLAKE3::Reopen(const uint8_t (*spine)[32], int levels, const uint8_t* lastChunk) {
    for (int level = levels - 1; level >= 0; --level) {
        PushSubtree(spine[level], level);
    }
    std::memcpy(m_pending, lastChunk, kChunkLength);
    m_pendingLength = kChunkLength;
}

}  // namespace quandrel
