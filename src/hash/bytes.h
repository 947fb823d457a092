// Byte-order helpers and a wipe the compiler cannot drop; the one set the whole engine uses.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quandrel {

// The engine runs on little-endian machines only: a little-endian load is a plain copy.
static_assert(std::endian::native == std::endian::little, "the engine assumes a little-endian machine");

inline uint32_t load_le32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint64_t load_le64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline uint32_t load_be32(const uint8_t* p) { return __builtin_bswap32(load_le32(p)); }

inline void store_le32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

inline void store_le64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

inline void store_be32(uint8_t* p, uint32_t v) { store_le32(p, __builtin_bswap32(v)); }

inline void store_be64(uint8_t* p, uint64_t v) { store_le64(p, __builtin_bswap64(v)); }

inline uint32_t byte_swap32(uint32_t v) { return __builtin_bswap32(v); }

inline constexpr uint32_t rotl32(uint32_t v, int n) { return std::rotl(v, n); }
inline constexpr uint32_t rotr32(uint32_t v, int n) { return std::rotr(v, n); }

// Overwrites memory with zeros in a way the optimiser may not remove (secrets and digests).
inline void SecureWipe(void* p, size_t n) {
    std::memset(p, 0, n);
    __asm__ __volatile__("" : : "r"(p) : "memory");
}

// The length field of the final block: the signed 32-bit byte count times 8, modulo 2^32.
inline uint32_t BitCount32(int32_t byteCount) { return static_cast<uint32_t>(byteCount) << 3; }

// The same bit count, taken as a signed 32-bit value and widened with its sign to 64 bits.
// From 256 MiB of input on, the top bit is set and the upper half becomes 0xFFFFFFFF;
// stored checksums depend on this.
inline uint64_t SignWidenedBitCount(int32_t byteCount) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(BitCount32(byteCount))));
}

}  // namespace quandrel
