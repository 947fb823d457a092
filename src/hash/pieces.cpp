/*
 * Keeps one spare chunk storage for each thread, so taking it and giving it back need no lock.
 */
#include "hash/pieces.h"

namespace quandrel {

namespace {

ChunkStorage& ThreadSpare() {
    thread_local ChunkStorage spare;
    return spare;
}

}  // namespace

ChunkStorage TakeChunkStorage(size_t bytes) {
    ChunkStorage& spare = ThreadSpare();
    if (spare.Bytes && spare.Capacity >= bytes) {
        // Leaves the spare empty with capacity 0, so a second buffer alive on this thread gets
        // fresh storage.
        return std::exchange(spare, {});
    }
    return {std::make_unique<uint8_t[]>(bytes), bytes};
}

void GiveBackChunkStorage(ChunkStorage storage) {
    ChunkStorage& spare = ThreadSpare();
    if (storage.Bytes && storage.Capacity > spare.Capacity) {
        spare = std::move(storage);
    }
}

}  // namespace quandrel
