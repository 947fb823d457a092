// The CRCs byte by byte (their definitions) and eight bytes per step (the portable fast path).
#include <array>

#include "hash/bytes.h"
#include "hash/checksum_kernels.h"
#include "hash/checksums.h"

namespace quandrel {

namespace {

template <class Word>
using SliceTables = std::array<std::array<Word, 256>, 8>;

// Reflected register: entry [k][b] is the register after byte b and then k zero bytes, from 0.
template <class Word>
constexpr SliceTables<Word> ReflectedSlices(const std::array<Word, 256>& table) {
    SliceTables<Word> t{};
    t[0] = table;
    for (size_t k = 1; k < 8; ++k) {
        for (size_t b = 0; b < 256; ++b) {
            const Word prev = t[k - 1][b];
            t[k][b] = static_cast<Word>((prev >> 8) ^ table[prev & 0xFF]);
        }
    }
    return t;
}

// CRC-16 CCITT's register is the message polynomial modulo 0x11021 (bytes enter at the low end),
// so eight bytes d0..d7 take it from r to r * x^64 + d0 * x^56 + ... + d7. Entry [k][b] is
// b * x^(8 * (k + 2)) modulo the polynomial: tables for the powers x^16 .. x^72; the two lowest
// bytes need none, they are already reduced.
constexpr SliceTables<uint16_t> CcittSlices(const std::array<uint16_t, 256>& table) {
    SliceTables<uint16_t> t{};
    t[0] = table;  // b * x^16
    for (size_t k = 1; k < 8; ++k) {
        for (size_t b = 0; b < 256; ++b) {
            const uint16_t prev = t[k - 1][b];
            t[k][b] = static_cast<uint16_t>((prev << 8) ^ table[prev >> 8]);
        }
    }
    return t;
}

constexpr SliceTables<uint32_t> kCrc32Slices = ReflectedSlices<uint32_t>(THash_CRC32::Table);
constexpr SliceTables<uint16_t> kCrc16StandardSlices = ReflectedSlices<uint16_t>(Thash_CRC16_Standard::Table);
constexpr SliceTables<uint16_t> kCcittSlices = CcittSlices(THash_CRC16_CCITT::Table);

// Eight bytes of a reflected CRC: the register XORed into the first bytes, then each byte's
// table for the number of bytes still after it.
template <class Word>
Word ReflectedSlicing8(const SliceTables<Word>& t, Word reg, const uint8_t* data, size_t length) {
    for (; length >= 8; data += 8, length -= 8) {
        const uint64_t v = load_le64(data) ^ reg;
        reg = static_cast<Word>(t[7][v & 0xFF] ^ t[6][(v >> 8) & 0xFF] ^ t[5][(v >> 16) & 0xFF] ^
                                t[4][(v >> 24) & 0xFF] ^ t[3][(v >> 32) & 0xFF] ^ t[2][(v >> 40) & 0xFF] ^
                                t[1][(v >> 48) & 0xFF] ^ t[0][v >> 56]);
    }
    for (const uint8_t* end = data + length; data != end; ++data) {
        reg = static_cast<Word>((reg >> 8) ^ t[0][(reg ^ *data) & 0xFF]);
    }
    return reg;
}

}  // namespace

uint16_t Crc16CcittByteLoop(uint16_t reg, const uint8_t* data, size_t length) {
    const auto& table = THash_CRC16_CCITT::Table;
    for (const uint8_t* end = data + length; data != end; ++data) {
        reg = static_cast<uint16_t>((reg << 8) | *data) ^ table[reg >> 8];
    }
    return reg;
}

uint16_t Crc16StandardByteLoop(uint16_t reg, const uint8_t* data, size_t length) {
    const auto& table = Thash_CRC16_Standard::Table;
    for (const uint8_t* end = data + length; data != end; ++data) {
        reg = static_cast<uint16_t>((reg >> 8) ^ table[(reg ^ *data) & 0xFF]);
    }
    return reg;
}

uint32_t Crc32ByteLoop(uint32_t reg, const uint8_t* data, size_t length) {
    const auto& table = THash_CRC32::Table;
    for (const uint8_t* end = data + length; data != end; ++data) {
        reg = (reg >> 8) ^ table[(reg ^ *data) & 0xFF];
    }
    return reg;
}

uint16_t Crc16CcittSlicing8(uint16_t reg, const uint8_t* data, size_t length) {
    const SliceTables<uint16_t>& t = kCcittSlices;
    for (; length >= 8; data += 8, length -= 8) {
        const uint64_t v = load_le64(data);
        reg =
            static_cast<uint16_t>(t[7][reg >> 8] ^ t[6][reg & 0xFF] ^ t[5][v & 0xFF] ^ t[4][(v >> 8) & 0xFF] ^
                                  t[3][(v >> 16) & 0xFF] ^ t[2][(v >> 24) & 0xFF] ^ t[1][(v >> 32) & 0xFF] ^
                                  t[0][(v >> 40) & 0xFF] ^ ((v >> 40) & 0xFF00) ^ (v >> 56));
    }
    return Crc16CcittByteLoop(reg, data, length);
}

uint16_t Crc16StandardSlicing8(uint16_t reg, const uint8_t* data, size_t length) {
    return ReflectedSlicing8(kCrc16StandardSlices, reg, data, length);
}

uint32_t Crc32Slicing8(uint32_t reg, const uint8_t* data, size_t length) {
    return ReflectedSlicing8(kCrc32Slices, reg, data, length);
}

}  // namespace quandrel
