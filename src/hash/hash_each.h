// Hashing one input with several types at once, for the type search: the input is read once and
// each type gets exactly the pieces that HashStream would give it, so each digest equals the one
// that HashStream computes for that type alone.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "hash/engine_pool.h"
#include "hash/hash.h"

namespace quandrel {

// (current, maximal): the bytes that every type has absorbed, of all; (0, total) first and (0, 0)
// last, as HashStream reports. Called on the calling thread; it may throw to stop the work, and the
// exception then leaves HashStreamWithEach once every thread has stopped.
using EachProgress = std::function<void(int64_t current, int64_t maximal)>;

// Reads size bytes of the stream from its position once (less when the stream ends early) and
// returns the raw digest of each class, in the order given. The calling thread reads, and hashes
// while it would wait; the hashing is offered to `threads` - 1 engine threads, each free thread
// taking on the type furthest behind. A stream that reads at offsets is read by every thread, each
// free one reading the next chunk while there is room for it, and its position stays where it was.
std::vector<ByteString> HashStreamWithEach(TStream& stream, int64_t size, std::span<const THashClass> classes,
                                           int threads, const EachProgress& progress);

}  // namespace quandrel
