// How a stream reaches a hash: in pieces of 4096 bytes, as if each piece were read into the start of
// one zero-filled piece buffer. A shorter last piece leaves the bytes of the piece before it
// behind, and XOR-32 reads the one after a 1-byte piece.
#pragma once

#include <cstdint>

#include "hash/hash.h"

namespace quandrel {

constexpr int64_t kPieceSize = 4096;
// How much is read at once: files are read at memory speed while the pieces stay as above.
constexpr int64_t kChunkSize = 256 * kPieceSize;

// Hands one piece of n bytes (1..4096) to the hash. The kPieceSize bytes before the piece must be
// readable: they hold the piece before it (or zeros), whose byte stands behind a shorter piece.
inline void UpdatePiece(THash& hash, const uint8_t* piece, int64_t n) {
    const uint8_t following = n < kPieceSize ? piece[n - kPieceSize] : 0;
    hash.Update(piece, static_cast<int32_t>(n), following);
}

// Reads into data until `wanted` bytes are there or the stream ends; `filled` counts the bytes read
// so far, also when a read throws. True when the stream ended first.
inline bool ReadChunk(TStream& stream, uint8_t* data, int64_t wanted, int64_t& filled) {
    while (filled < wanted) {
        const int64_t delivered = stream.Read(data + filled, wanted - filled);
        if (delivered <= 0) {
            return true;
        }
        filled += delivered;
    }
    return false;
}

}  // namespace quandrel
