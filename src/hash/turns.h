// Feeding a stream to a hash on two cores: two threads take turns, each reading a chunk and, once
// the chunk before it is hashed, hashing its own. Every chunk is hashed on the core that has just
// copied it into its cache while the other core copies the next, so reading a page-cached file and
// hashing it take about the time of the slower of the two. A stream that reads at offsets lets both
// threads read at the same time, so neither waits for the other's read; other streams are read one
// chunk after the other. Inputs of one chunk or less are read and hashed on the calling thread.
#pragma once

#include <cstdint>
#include <functional>

#include "hash/hash.h"

namespace quandrel {

// Feeds up to size bytes of the stream, from its position, to the hash (see pieces.h): whole chunks
// when wholeChunks, else in pieces; fewer bytes when the stream ends first. hashed(bytes hashed so
// far) follows every chunk, in order, on the calling thread; it may throw to stop the work, which
// then ends before the exception leaves. A read error leaves after the whole pieces read before it
// were hashed and told.
void HashInTurns(TStream& stream, int64_t size, THash& hash, bool wholeChunks,
                 const std::function<void(int64_t hashed)>& hashed);

}  // namespace quandrel
