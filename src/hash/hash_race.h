// Hashing one input with several types for a search that may end as soon as one type's digest is
// the one looked for. Each digest equals the one that HashStream computes for that type alone.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "hash/hash_each.h"

namespace quandrel {

// Digests from this size on (128 bits) are taken to differ between different functions: among
// such candidates only, the first match may end a search.
inline constexpr int32_t kStrongDigestBytes = 16;

// Called on a hashing thread as soon as a type has absorbed the whole input, with its index among
// the classes and its raw digest; true ends the work: no thread takes on another chunk after it.
// Called for one type at a time, while the other threads wait to take on their next chunk: it
// should be quick.
using EachFinished = std::function<bool(size_t index, const ByteString& digest)>;
// Called on the calling thread when the number of types still running has gone down.
using RunningTypes = std::function<void(int running)>;

// As HashStreamWithEach, but the work ends as soon as `finished` returns true: the types still
// running then are stopped and have no digest. On a stream that reads at offsets, each type reads
// its own chunks, and each free thread takes on the type with the least time left (by the speed it
// has shown so far), so that the fast types finish first; the progress is then the share
// of all the types' work, each weighed by its speed, and `running` hears each time a type is
// through. Without `finished`, and on other streams, the input is read once for all types
// (HashStreamWithEach), and every type gets its digest.
std::vector<std::optional<ByteString>> HashStreamUntil(TStream& stream, int64_t size,
                                                       std::span<const THashClass> classes, int threads,
                                                       const EachProgress& progress,
                                                       const EachFinished& finished,
                                                       const RunningTypes& running = {});

}  // namespace quandrel
