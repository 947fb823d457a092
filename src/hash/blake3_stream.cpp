// Reading a large stream straight into BLAKE3 subtrees. The stream is cut into spans of 256
// chunks; this thread and the engine threads each read spans at their offsets into a buffer of
// their own, small enough to stay in the core's cache, and hash each whole span at once into the
// chaining value of its subtree. The values join the tree in order after each round of spans.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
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
// The threads meet once a round, and progress is told after each: a round has at least this many
// spans, and more on many threads, so that each thread's last span, which the others may wait
// for, is a small part of its round.
constexpr int64_t kRoundSpans = 64;
constexpr int64_t kRoundSpansPerThread = 8;
// A thread joins only for this many spans of its own (1 MiB): a thread costs more to start and wake
// than it saves on less.
constexpr int64_t kSpansPerThread = 4;

// A span after its read. A condensed span was whole and not known to end the input; should the
// span after it come back empty, it is reopened from its spine and its last chunk.
struct Span {
    bool Condensed = false;
    int64_t Length = 0;  // the bytes read; of a read that failed, only its whole pieces
    uint8_t Cv[kCvLength];
    uint8_t Spine[kSpanLevel][kCvLength];
    uint8_t LastChunk[kChunkLength];
};

struct Round;

// One thread's reads: its buffer, and the span it stopped at, whose bytes stay in the buffer.
struct Reader {
    Round* Shared = nullptr;
    std::unique_ptr<uint8_t[]> Buffer = std::make_unique_for_overwrite<uint8_t[]>(kSpanBytes);
    int64_t Held = -1;
    std::exception_ptr Failure;
};

struct Round {
    Round(TStream& stream, int64_t start, int64_t size, int64_t lastSpan, int threads)
        : Stream(stream),
          Start(start),
          Size(size),
          LastSpan(lastSpan),
          Spans(static_cast<size_t>(std::max(kRoundSpans, kRoundSpansPerThread * threads))),
          Readers(static_cast<size_t>(threads)) {
        for (Reader& reader : Readers) {
            reader.Shared = this;
        }
    }

    TStream& Stream;
    int64_t Start;  // the stream's offset of the input's first byte
    int64_t Size;
    int64_t LastSpan;   // holds the input's last byte: never condensed, its last chunk stays open
    int64_t First = 0;  // this round's spans are [First, End)
    int64_t End = 0;
    std::atomic<int64_t> Next{0};
    std::atomic<size_t> NextReader{0};  // each thread of a round takes a reader of its own
    std::vector<Span> Spans;
    std::vector<Reader> Readers;
};

// Takes the round's spans one at a time until they are gone or one ends the input or fails.
void ReadSpans(void* context) {
    Round& round = *static_cast<Round*>(context);
    Reader& reader = round.Readers[round.NextReader++];
    for (int64_t i = round.Next++; i < round.End; i = round.Next++) {
        Span& span = round.Spans[static_cast<size_t>(i - round.First)];
        const int64_t offset = i * kSpanBytes;
        int64_t filled = 0;
        try {
            ReadChunk(round.Stream, reader.Buffer.get(), std::min(kSpanBytes, round.Size - offset), filled,
                      round.Start + offset);
        } catch (...) {
            reader.Failure = std::current_exception();
            filled -= filled % kPieceSize;  // the piece in progress never completes
        }
        span.Length = filled;
        span.Condensed = filled == kSpanBytes && i != round.LastSpan && !reader.Failure;
        if (!span.Condensed) {
            reader.Held = i;
            return;
        }
        HashSubtree(reader.Buffer.get(), kSpanChunks, static_cast<uint64_t>(i) * kSpanChunks, span.Cv,
                    span.Spine);
        std::memcpy(span.LastChunk, reader.Buffer.get() + kSpanBytes - kChunkLength, kChunkLength);
    }
}

}  // namespace

void THash_BLAKE3::AbsorbStream(TStream& stream, int64_t size, bool wholeChunks,
                                const std::function<void(int64_t hashed)>& hashed) {
    if (!stream.ReadsAtOffsets() || size <= kSpanBytes || m_chunks != 0 || m_pendingLength != 0) {
        THash::AbsorbStream(stream, size, wholeChunks, hashed);
        return;
    }
    const int64_t lastSpan = (size - 1) / kSpanBytes;
    const int threads =
        static_cast<int>(std::clamp<int64_t>((lastSpan + 1) / kSpansPerThread, 1, HashThreadCount()));
    auto round = std::make_unique<Round>(stream, stream.Position(), size, lastSpan, threads);
    const int64_t roundSpans = static_cast<int64_t>(round->Spans.size());
    // The last condensed span is pushed only once the next span is known not to be empty.
    Span waiting;
    bool isWaiting = false;
    for (int64_t first = 0;; first += roundSpans) {
        round->First = first;
        round->End = std::min(first + roundSpans, round->LastSpan + 1);
        round->Next = first;
        round->NextReader = 0;
        for (Reader& reader : round->Readers) {
            reader.Held = -1;
            reader.Failure = nullptr;
        }
        {
            SharedJob helpers;
            helpers.Offer(ReadSpans, round.get(),
                          static_cast<int>(std::min<int64_t>(threads, round->End - first)) - 1);
            ReadSpans(round.get());
        }
        for (int64_t i = first; i < round->End; ++i) {
            const Span& span = round->Spans[static_cast<size_t>(i - first)];
            if (isWaiting && (span.Condensed || span.Length > 0)) {
                PushSubtree(waiting.Cv, kSpanLevel);
            } else if (isWaiting) {
                Reopen(waiting.Spine, kSpanLevel, waiting.LastChunk);
            }
            isWaiting = span.Condensed;
            if (span.Condensed) {
                std::memcpy(&waiting, &span, sizeof span);
                continue;
            }
            // The first span that ends the input: its bytes are in the buffer of the thread that
            // read it, and what came after it is not hashed.
            const Reader& holder = *std::find_if(round->Readers.begin(), round->Readers.end(),
                                                 [&](const Reader& reader) { return reader.Held == i; });
            Update(holder.Buffer.get(), static_cast<int32_t>(span.Length));
            hashed(i * kSpanBytes + span.Length);
            if (holder.Failure) {
                std::rethrow_exception(holder.Failure);
            }
            return;
        }
        hashed(round->End * kSpanBytes);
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
