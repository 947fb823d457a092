// A small input hashed with several types in one pass on the calling thread: read once (one
// chunk at most), then handed to each type in turn. Threads would cost more than they save on it.
// With `finished` (see EachFinished), the types go fastest first, by the speed each has shown on
// earlier inputs in this process, until one's digest is the one looked for; the others are then
// not hashed and have no digest.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "hash/hash_race.h"

namespace quandrel {

// Whether an input of `size` bytes is taken in one pass.
bool TakesOnePass(int64_t size);

std::vector<std::optional<ByteString>> HashInOnePass(TStream& stream, int64_t size,
                                                     std::span<const THashClass> classes,
                                                     const EachProgress& progress,
                                                     const EachFinished& finished);

}  // namespace quandrel
