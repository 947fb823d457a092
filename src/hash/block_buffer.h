// The buffering every block hash shares: complete a partial block first, compress whole blocks
// straight from the caller's data, keep the tail for the next call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quandrel {

// Adds length to the signed 32-bit byte counter, wrapping modulo 2^32.
inline int32_t AddWrapping(int32_t byteCount, int32_t length) {
    return static_cast<int32_t>(static_cast<uint32_t>(byteCount) + static_cast<uint32_t>(length));
}

// The bytes of the current block already held in the buffer (the counter modulo N).
template <size_t N>
inline size_t BufferedBytes(int32_t byteCount) {
    static_assert((N & (N - 1)) == 0, "block size is a power of two");
    return static_cast<uint32_t>(byteCount) & (N - 1);
}

// compress(const uint8_t* blocks, size_t count) mixes count consecutive N-byte blocks.
template <size_t N, class Compress>
inline void BufferBlocks(int32_t& byteCount, uint8_t (&buffer)[N], const uint8_t* data, int32_t length,
                         Compress&& compress) {
    size_t used = BufferedBytes<N>(byteCount);
    byteCount = AddWrapping(byteCount, length);
    size_t rest = static_cast<size_t>(length);
    if (used > 0) {
        size_t room = N - used;
        if (rest < room) {
            std::memcpy(buffer + used, data, rest);
            return;
        }
        std::memcpy(buffer + used, data, room);
        compress(static_cast<const uint8_t*>(buffer), size_t{1});
        data += room;
        rest -= room;
    }
    size_t blocks = rest / N;
    if (blocks > 0) {
        compress(data, blocks);
        data += blocks * N;
        rest -= blocks * N;
    }
    if (rest > 0) {
        std::memcpy(buffer, data, rest);
    }
}

}  // namespace quandrel
