#include "hash/checksums.h"

#include "hash/checksum_kernels.h"
#include "hash/pieces.h"

namespace quandrel {

void TChecksum::UpdatePieces(const uint8_t* pieces, int64_t length) {
    const int64_t whole = length - length % kPieceSize;
    Update(pieces, static_cast<int32_t>(whole));
    if (whole < length) {
        UpdatePiece(*this, pieces + whole, length - whole);
    }
}

// Each call takes the fastest path the active feature set allows; all give the same register.

void THash_XOR16::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    Accumulator = ChoosePath(Xor16Kernels())(Accumulator, data, static_cast<size_t>(length));
}

void THash_XOR32::Absorb(const uint8_t* data, int32_t length, uint8_t following) {
    uint32_t a = Accumulator;
    size_t pos = 0;
    if (length & 1) {
        // An odd piece first takes the word at its start, unrotated. Its high byte is data[1],
        // which then enters a second time with the next word; a 1-byte piece takes the byte that
        // follows it in the caller's buffer instead, which the caller hands over explicitly.
        const uint8_t high = length == 1 ? following : data[1];
        a ^= uint32_t{data[0]} | uint32_t{high} << 8;
        pos = 1;
    }
    Accumulator = ChoosePath(Xor32Kernels())(a, data + pos, static_cast<size_t>(length) - pos);
}

void THash_CRC32::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    Accumulator = ChoosePath(Crc32Kernels())(Accumulator, data, static_cast<size_t>(length));
}

void THash_CRC16_CCITT::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    Accumulator = ChoosePath(Crc16CcittKernels())(Accumulator, data, static_cast<size_t>(length));
}

void Thash_CRC16_Standard::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    Accumulator = ChoosePath(Crc16StandardKernels())(Accumulator, data, static_cast<size_t>(length));
}

}  // namespace quandrel
