/*
 * Ranks the implementations of each checksum in constant tables and hands them out as spans.
 * ChoosePath takes the first entry whose predicate accepts the active features, so the order of
 * entries is the preference. Off x86-64 each table shrinks to its portable entry.
 */
#include "hash/checksum_kernels.h"

namespace quandrel {

namespace {

#if defined(__x86_64__)
bool HasAvx2(const CpuFeatures& cpu) { return cpu.avx2; }
bool HasAvx512(const CpuFeatures& cpu) { return cpu.avx512; }
// The fold kernels are compiled for all three extensions, SSSE3 supplying the byte shuffle, so
// PCLMULQDQ alone does not qualify.
bool HasFold(const CpuFeatures& cpu) { return cpu.pclmul && cpu.ssse3 && cpu.sse41; }
// The wide folds pass their tail to narrower paths, so HasFold must hold too; clearing pclmul
// alone turns them off as well.
bool HasFold256(const CpuFeatures& cpu) { return cpu.vpclmul && cpu.avx2 && HasFold(cpu); }
bool HasFold512(const CpuFeatures& cpu) { return cpu.vpclmul && cpu.avx512 && HasFold(cpu); }
#endif

constexpr CpuPath<Kernel16> kXor16[] = {
#if defined(__x86_64__)
    {"AVX-512", HasAvx512, Xor16Avx512},
    {"AVX2", HasAvx2, Xor16Avx2},
#endif
    {"portable", AnyCpu, Xor16Portable},
};

constexpr CpuPath<Kernel32> kXor32[] = {
#if defined(__x86_64__)
    {"AVX-512", HasAvx512, Xor32Avx512},
    {"AVX2", HasAvx2, Xor32Avx2},
#endif
    {"portable", AnyCpu, Xor32Portable},
};

// With PCLMULQDQ, SSSE3 and SSE4.1 but no VPCLMULQDQ, the first two entries are refused and the
// third runs.
constexpr CpuPath<Kernel16> kCrc16Ccitt[] = {
#if defined(__x86_64__)
    {"VPCLMULQDQ 512", HasFold512, Crc16CcittFold512},
    {"VPCLMULQDQ 256", HasFold256, Crc16CcittFold256},
    {"PCLMULQDQ", HasFold, Crc16CcittFold},
#endif
    {"slicing-by-8", AnyCpu, Crc16CcittSlicing8},
};

constexpr CpuPath<Kernel16> kCrc16Standard[] = {
#if defined(__x86_64__)
    {"VPCLMULQDQ 512", HasFold512, Crc16StandardFold512},
    {"VPCLMULQDQ 256", HasFold256, Crc16StandardFold256},
    {"PCLMULQDQ", HasFold, Crc16StandardFold},
#endif
    {"slicing-by-8", AnyCpu, Crc16StandardSlicing8},
};

constexpr CpuPath<Kernel32> kCrc32[] = {
#if defined(__x86_64__)
    {"VPCLMULQDQ 512", HasFold512, Crc32Fold512},
    {"VPCLMULQDQ 256", HasFold256, Crc32Fold256},
    {"PCLMULQDQ", HasFold, Crc32Fold},
#endif
    {"slicing-by-8", AnyCpu, Crc32Slicing8},
};

}  // namespace

std::span<const CpuPath<Kernel16>> Xor16Kernels() { return kXor16; }
std::span<const CpuPath<Kernel32>> Xor32Kernels() { return kXor32; }
std::span<const CpuPath<Kernel16>> Crc16CcittKernels() { return kCrc16Ccitt; }
std::span<const CpuPath<Kernel16>> Crc16StandardKernels() { return kCrc16Standard; }
std::span<const CpuPath<Kernel32>> Crc32Kernels() { return kCrc32; }

}  // namespace quandrel
