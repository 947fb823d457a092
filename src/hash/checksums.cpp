#include "hash/checksums.h"

#include "hash/bytes.h"

namespace quandrel {

namespace {

inline uint16_t rotl16(uint16_t v, int n) { return std::rotl(v, n); }

}  // namespace

void THash_XOR16::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    uint16_t a = Accumulator;
    for (const uint8_t* end = data + length; data != end; ++data) {
        a = static_cast<uint16_t>(rotl16(a, 5) ^ *data);
    }
    Accumulator = a;
}

void THash_XOR32::Absorb(const uint8_t* data, int32_t length, uint8_t following) {
    uint32_t a = Accumulator;
    int32_t pos = 0;
    if (length & 1) {
        // An odd piece first takes the word at its start, unrotated. Its high byte is data[1],
        // which then enters a second time with the next word; a 1-byte piece takes the byte that
        // follows it in the caller's buffer instead, which the caller hands over explicitly.
        const uint8_t high = length == 1 ? following : data[1];
        a ^= uint32_t{data[0]} | uint32_t{high} << 8;
        pos = 1;
    }
    for (; pos + 1 < length; pos += 2) {
        a = rotl32(a, 5) ^ (uint32_t{data[pos]} | uint32_t{data[pos + 1]} << 8);
    }
    Accumulator = a;
}

void THash_CRC32::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    uint32_t a = Accumulator;
    for (const uint8_t* end = data + length; data != end; ++data) {
        a = (a >> 8) ^ Table[(a ^ *data) & 0xFF];
    }
    Accumulator = a;
}

void THash_CRC16_CCITT::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    uint16_t a = Accumulator;
    for (const uint8_t* end = data + length; data != end; ++data) {
        a = static_cast<uint16_t>((a << 8) | *data) ^ Table[a >> 8];
    }
    Accumulator = a;
}

void Thash_CRC16_Standard::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    uint16_t a = Accumulator;
    for (const uint8_t* end = data + length; data != end; ++data) {
        a = static_cast<uint16_t>((a >> 8) ^ Table[(a ^ *data) & 0xFF]);
    }
    Accumulator = a;
}

}  // namespace quandrel
