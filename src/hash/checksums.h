// The simple checksums: two XOR sums and three CRCs. The digest is the accumulator's bytes in
// memory order, least significant byte first (a CRC-32 of 0xCBF43926 shows as "2639F4CB").
//
//   const HashClass& crc = ClassOf<THash_CRC32>();
//   crc.HashText("123456789", FormatHex);  // "2639F4CB"
#pragma once

#include <array>
#include <bit>

#include "hash/hash.h"

namespace quandrel {

static_assert(std::endian::native == std::endian::little, "the digest is the accumulator in memory order");

// A CRC table whose register shifts right: entry i is i shifted right eight times, the polynomial
// XORed in whenever the bit shifted out is 1.
template <class Word>
constexpr std::array<Word, 256> ReflectedCrcTable(Word polynomial) {
    std::array<Word, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        Word crc = static_cast<Word>(i);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<Word>((crc >> 1) ^ polynomial) : static_cast<Word>(crc >> 1);
        }
        table[i] = crc;
    }
    return table;
}

// A 16-bit CRC table whose register shifts left: entry i is i placed in the high byte and shifted
// left eight times, the polynomial XORed in whenever the bit shifted out is 1.
constexpr std::array<uint16_t, 256> ForwardCrcTable16(uint16_t polynomial) {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? (crc << 1) ^ polynomial : crc << 1;
        }
        table[i] = static_cast<uint16_t>(crc);
    }
    return table;
}

// Groups the simple checksums; never instantiated. No final step unless a checksum adds one.
class TChecksum : public THash {
public:
    void Finish() override {}
    // Whole pieces in one call: they are of even length, so no checksum's state depends on where
    // one of them begins; only a shorter last piece is handed over alone, with its stale byte.
    void UpdatePieces(const uint8_t* pieces, int64_t length) override;
};

class THash_XOR16 : public TChecksum {
    QUANDREL_HASH_TYPE(THash_XOR16, 2)
public:
    ~THash_XOR16() override { Accumulator = 0; }
    void Reset() override { Accumulator = 0; }
    const uint8_t* DigestBytes() const override { return reinterpret_cast<const uint8_t*>(&Accumulator); }

protected:
    // Per byte: rotate left by 5 bits, then XOR the byte into the low 8 bits.
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;

    uint16_t Accumulator = 0;
};

class THash_XOR32 : public TChecksum {
    QUANDREL_HASH_TYPE(THash_XOR32, 4)
public:
    ~THash_XOR32() override { Accumulator = 0; }
    void Reset() override { Accumulator = 0; }
    const uint8_t* DigestBytes() const override { return reinterpret_cast<const uint8_t*>(&Accumulator); }

protected:
    // Per 16-bit little-endian word: rotate left by 5 bits, then XOR the word into the low 16 bits.
    // A piece of odd length first XORs in one word at its start without rotating.
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;

    uint32_t Accumulator = 0;
};

// The standard CRC-32 (polynomial 0x04C11DB7 reflected; start and final XOR 0xFFFFFFFF).
class THash_CRC32 final : public THash_XOR32 {
    QUANDREL_HASH_TYPE(THash_CRC32, 4)
public:
    static constexpr std::array<uint32_t, 256> Table = ReflectedCrcTable<uint32_t>(0xEDB88320);

    void Reset() override { Accumulator = 0xFFFFFFFF; }
    void Finish() override { Accumulator = ~Accumulator; }

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;
};

// The CCITT polynomial 0x1021 with the message shifted in at the low end of the register, without
// the two closing zero bytes this form normally takes: the result matches no common CRC-16 variant.
class THash_CRC16_CCITT final : public THash_XOR16 {
    QUANDREL_HASH_TYPE(THash_CRC16_CCITT, 2)
public:
    static constexpr std::array<uint16_t, 256> Table = ForwardCrcTable16(0x1021);

    void Reset() override { Accumulator = 0xFFFF; }

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;
};

// CRC-16 with polynomial 0x8005 reflected, start 0, no final XOR (the variant known as CRC-16/ARC).
// Keeps the start value 0 of XOR-16.
class Thash_CRC16_Standard final : public THash_XOR16 {
    QUANDREL_HASH_TYPE(Thash_CRC16_Standard, 2)
public:
    static constexpr std::array<uint16_t, 256> Table = ReflectedCrcTable<uint16_t>(0xA001);

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;
};

}  // namespace quandrel
