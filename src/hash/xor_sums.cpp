// The XOR sums: their definitions and the portable path, which XORs whole periods onto one
// another with 64-bit words (xor_period.h).
#include "hash/bytes.h"
#include "hash/checksum_kernels.h"
#include "hash/xor_period.h"

namespace quandrel {

// Computes two rotate-and-XOR checksums: one takes single bytes into a 16-bit register, the other
// little-endian 16-bit words into a 32-bit one. The two plain loops define the results, and the
// portable functions must return the same values. Those collapse all whole periods into one, fold
// it into the register and pass the remaining bytes to the plain loop.
uint16_t Xor16ByteLoop(uint16_t reg, const uint8_t* data, size_t length) {
    for (const uint8_t* end = data + length; data != end; ++data) {
        reg = static_cast<uint16_t>(std::rotl(reg, 5) ^ *data);
    }
    return reg;
}

// An odd last byte is ignored: length 5 takes the words at 0 and 2 and skips byte 4.
uint32_t Xor32WordLoop(uint32_t reg, const uint8_t* data, size_t length) {
    for (size_t pos = 0; pos + 1 < length; pos += 2) {
        reg = rotl32(reg, 5) ^ (uint32_t{data[pos]} | uint32_t{data[pos + 1]} << 8);
    }
    return reg;
}

uint16_t Xor16Portable(uint16_t reg, const uint8_t* data, size_t length) {
    if (length >= kXor16Period) {
        uint64_t acc[8] = {};
        for (; length >= 64; data += 64, length -= 64) {
            PrefetchAhead<64>(data, data + length);
            for (unsigned k = 0; k < 8; ++k) {
                acc[k] ^= load_le64(data + 8 * k);
            }
        }
        for (; length >= kXor16Period; data += kXor16Period, length -= kXor16Period) {
            acc[0] ^= load_le64(data);
            acc[1] ^= load_le64(data + 8);
        }
        // A 64-byte round spans four periods, so even accumulators hold bytes 0..7 of a period and
        // odd ones bytes 8..15.
        uint8_t period[kXor16Period];
        store_le64(period, acc[0] ^ acc[2] ^ acc[4] ^ acc[6]);
        store_le64(period + 8, acc[1] ^ acc[3] ^ acc[5] ^ acc[7]);
        reg ^= Xor16Period(period);
    }
    return Xor16ByteLoop(reg, data, length);
}

uint32_t Xor32Portable(uint32_t reg, const uint8_t* data, size_t length) {
    if (length >= kXor32Period) {
        uint64_t acc[8] = {};
        for (; length >= kXor32Period; data += kXor32Period, length -= kXor32Period) {
            PrefetchAhead<64>(data, data + length);
            for (unsigned k = 0; k < 8; ++k) {
                acc[k] ^= load_le64(data + 8 * k);
            }
        }
        uint8_t period[kXor32Period];
        for (unsigned k = 0; k < 8; ++k) {
            store_le64(period + 8 * k, acc[k]);
        }
        reg ^= Xor32Period(period);
    }
    return Xor32WordLoop(reg, data, length);
}

}  // namespace quandrel
