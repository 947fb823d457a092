// Feeding a stream to a hash on two cores: two threads take turns, each reading a chunk and, once
// the chunk before it is hashed, hashing its own. Every chunk is hashed on the core that has just
// copied it into its cache while the other core copies the next, so reading a page-cached file and
// hashing it take about the time of the slower of the two. Inputs of one chunk or less are read
// and hashed on the calling thread alone.
#pragma once

#include <cstdint>
#include <functional>

#include "hash/hash.h"

namespace quandrel {

// Feeds up to size bytes of the stream, from its position, to the hash in pieces (see pieces.h);
// fewer when the stream ends first. pieceDone(bytes hashed so far) follows every piece, in order,
// on the calling thread; it may throw to stop the work, which then ends before the exception
// leaves. A read error leaves after the whole pieces read before it were hashed and reported.
void HashInTurns(TStream& stream, int64_t size, THash& hash,
                 const std::function<void(int64_t done)>& pieceDone);

}  // namespace quandrel
