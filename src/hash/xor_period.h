// What every path of the XOR sums shares. Both sums are linear: after n steps the register is
// its start rotated by 5n, XORed with every input unit rotated by 5 times the number of units
// after it. Over 16 bytes (XOR-16) or 32 words (XOR-32) the start comes round to itself
// (5 * 16 = 80 = 0 mod 16; 5 * 32 = 160 = 0 mod 32), and unit j of every such period takes the
// same rotation. So whole periods are first XORed onto one another, as wide as the machine
// allows, and only that one period is rotated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quandrel {

inline constexpr size_t kXor16Period = 16;  // bytes
inline constexpr size_t kXor32Period = 64;  // bytes: 32 words

// One period folded into the register. A rotation of v < 2^16 by r < 16 within 16 bits is the
// low half XOR the high half of v << r, so the shifts are summed first and halved once.
inline uint16_t Xor16Period(const uint8_t* period) {
    uint32_t sum = 0;
    for (unsigned j = 0; j < kXor16Period; ++j) {
        sum ^= uint32_t{period[j]} << (5 * (15 - j) % 16);
    }
    return static_cast<uint16_t>(sum ^ (sum >> 16));
}

// The same for 32 words rotated within 32 bits.
inline uint32_t Xor32Period(const uint8_t* period) {
    uint64_t sum = 0;
    for (unsigned j = 0; j < 32; ++j) {
        const uint64_t word = period[2 * j] | uint64_t{period[2 * j + 1]} << 8;
        sum ^= word << (5 * (31 - j) % 32);
    }
    return static_cast<uint32_t>(sum ^ (sum >> 32));
}

}  // namespace quandrel
