// How a stream reaches a hash: in pieces of 4096 bytes, as if each piece were read into the start of
// one zero-filled piece buffer. A shorter last piece leaves the bytes of the piece before it
// behind, and XOR-32 reads the one after a 1-byte piece. Types whose class takes whole chunks get
// the reader's chunks as they are.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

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
// so far, also when a read throws. A negative `offset` reads at the stream's position, any other
// at that offset (see TStream::ReadAt). True when the stream ended first.
inline bool ReadChunk(TStream& stream, uint8_t* data, int64_t wanted, int64_t& filled, int64_t offset = -1) {
    while (filled < wanted) {
        const int64_t delivered = offset < 0 ? stream.Read(data + filled, wanted - filled)
                                             : stream.ReadAt(data + filled, wanted - filled, offset + filled);
        if (delivered <= 0) {
            return true;
        }
        filled += delivered;
    }
    return false;
}

// Storage for a ChunkBuffer: each thread keeps the largest it let go for its next one, so that
// hashing file after file neither allocates nor clears a chunk for each. Fresh storage is zeros.
struct ChunkStorage {
    std::unique_ptr<uint8_t[]> Bytes;
    size_t Capacity = 0;
};
ChunkStorage TakeChunkStorage(size_t bytes);
void GiveBackChunkStorage(ChunkStorage storage);

// One chunk of the input with the piece before it in front (see UpdatePiece), allocated at its
// first use as large as an input of `inputSize` bytes needs, with zeros in the piece before; the
// chunk's own bytes are those last read into that storage.
class ChunkBuffer {
public:
    int64_t Length = 0;

    ChunkBuffer() = default;
    ChunkBuffer(ChunkBuffer&& other) noexcept
        : Length(std::exchange(other.Length, 0)), m_storage(std::exchange(other.m_storage, {})) {}
    ChunkBuffer& operator=(ChunkBuffer&& other) noexcept {
        if (this != &other) {
            GiveBackChunkStorage(std::exchange(m_storage, std::exchange(other.m_storage, {})));
            Length = std::exchange(other.Length, 0);
        }
        return *this;
    }
    ~ChunkBuffer() { GiveBackChunkStorage(std::move(m_storage)); }

    uint8_t* Data() { return m_storage.Bytes.get() + kPieceSize; }
    uint8_t* PieceBefore() { return m_storage.Bytes.get(); }
    void Allocate(int64_t inputSize) {
        if (!m_storage.Bytes) {
            m_storage = TakeChunkStorage(
                static_cast<size_t>(kPieceSize + std::clamp<int64_t>(inputSize, 0, kChunkSize)));
            std::memset(PieceBefore(), 0, kPieceSize);
        }
    }
    // Hands the chunk to the hash: whole, or as its pieces in one call.
    void HashInto(THash& hash, bool wholeChunks) {
        if (wholeChunks) {
            hash.Update(Data(), static_cast<int32_t>(Length));
        } else {
            hash.UpdatePieces(Data(), Length);
        }
    }
    friend void swap(ChunkBuffer& a, ChunkBuffer& b) noexcept {
        std::swap(a.Length, b.Length);
        std::swap(a.m_storage, b.m_storage);
    }

private:
    ChunkStorage m_storage;
};

}  // namespace quandrel
