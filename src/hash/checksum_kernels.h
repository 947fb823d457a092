// The inner loops of the simple checksums, one set per instruction-set level. Each kernel carries
// a checksum's register over a run of bytes; the checksum classes pick the fastest one the
// processor offers on every call. The byte loops are the definitions every other path must match.
//
//   uint32_t crc = 0xFFFFFFFF;
//   crc = ChoosePath(Crc32Kernels())(crc, data, size);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hash/cpu_paths.h"

namespace quandrel {

// XOR-16: per byte, rotate the register left by 5 and XOR the byte in.
// CRC-16 CCITT: the register shifts left, each byte enters at the low end (0x1021).
// CRC-16 Standard: the reflected register of polynomial 0xA001.
using Kernel16 = uint16_t (*)(uint16_t reg, const uint8_t* data, size_t length);
// CRC-32: the reflected register of polynomial 0xEDB88320 (no start or final XOR here).
// XOR-32: per 16-bit little-endian word, rotate left by 5 and XOR the word in; length counts
// bytes and must be even.
using Kernel32 = uint32_t (*)(uint32_t reg, const uint8_t* data, size_t length);

// Every path of a checksum, fastest first; the last one is portable and always usable.
std::span<const CpuPath<Kernel16>> Xor16Kernels();
std::span<const CpuPath<Kernel32>> Xor32Kernels();
std::span<const CpuPath<Kernel16>> Crc16CcittKernels();
std::span<const CpuPath<Kernel16>> Crc16StandardKernels();
std::span<const CpuPath<Kernel32>> Crc32Kernels();

// Asks for the `Step` bytes that lie kPrefetchDistance ahead of data, when they are still part of
// the run. Long runs stream from main memory markedly faster so: the hardware prefetcher stops
// at page boundaries, and the request crosses them a page early.
constexpr size_t kPrefetchDistance = 4096;

template <size_t Step>
inline void PrefetchAhead(const uint8_t* data, const uint8_t* end) {
    if (static_cast<size_t>(end - data) >= kPrefetchDistance + Step) {
        for (size_t line = 0; line < Step; line += 64) {
            __builtin_prefetch(data + kPrefetchDistance + line);
        }
    }
}

// The byte-at-a-time definitions.
uint16_t Xor16ByteLoop(uint16_t reg, const uint8_t* data, size_t length);
uint32_t Xor32WordLoop(uint32_t reg, const uint8_t* data, size_t length);
uint16_t Crc16CcittByteLoop(uint16_t reg, const uint8_t* data, size_t length);
uint16_t Crc16StandardByteLoop(uint16_t reg, const uint8_t* data, size_t length);
uint32_t Crc32ByteLoop(uint32_t reg, const uint8_t* data, size_t length);

// Portable: the XOR sums fold whole periods of 16 bytes (XOR-16) or 32 words (XOR-32) into one
// with plain 64-bit XORs, since the rotation returns to its start after each period; the CRCs
// take eight bytes per step through eight tables (slicing-by-8).
uint16_t Xor16Portable(uint16_t reg, const uint8_t* data, size_t length);
uint32_t Xor32Portable(uint32_t reg, const uint8_t* data, size_t length);
uint16_t Crc16CcittSlicing8(uint16_t reg, const uint8_t* data, size_t length);
uint16_t Crc16StandardSlicing8(uint16_t reg, const uint8_t* data, size_t length);
uint32_t Crc32Slicing8(uint32_t reg, const uint8_t* data, size_t length);

#if defined(__x86_64__)
// The XOR sums' periods folded with 256-bit and 512-bit XORs.
uint16_t Xor16Avx2(uint16_t reg, const uint8_t* data, size_t length);
uint16_t Xor16Avx512(uint16_t reg, const uint8_t* data, size_t length);
uint32_t Xor32Avx2(uint32_t reg, const uint8_t* data, size_t length);
uint32_t Xor32Avx512(uint32_t reg, const uint8_t* data, size_t length);
// The CRCs by carry-less multiplication: eight 16-byte lanes folded forward (PCLMULQDQ, SSSE3,
// SSE4.1). The multiplier is the limit; wider registers add none without VPCLMULQDQ.
uint16_t Crc16CcittFold(uint16_t reg, const uint8_t* data, size_t length);
uint16_t Crc16StandardFold(uint16_t reg, const uint8_t* data, size_t length);
uint32_t Crc32Fold(uint32_t reg, const uint8_t* data, size_t length);
// The same folding over eight vectors of two (256-bit, AVX2) or four (512-bit, AVX-512 F and BW)
// lanes with VPCLMULQDQ, which multiplies in every lane at once; the tail takes the paths above.
uint16_t Crc16CcittFold256(uint16_t reg, const uint8_t* data, size_t length);
uint16_t Crc16StandardFold256(uint16_t reg, const uint8_t* data, size_t length);
uint32_t Crc32Fold256(uint32_t reg, const uint8_t* data, size_t length);
uint16_t Crc16CcittFold512(uint16_t reg, const uint8_t* data, size_t length);
uint16_t Crc16StandardFold512(uint16_t reg, const uint8_t* data, size_t length);
uint32_t Crc32Fold512(uint32_t reg, const uint8_t* data, size_t length);
#endif

}  // namespace quandrel
