#include "hash/checksum_kernels.h"

namespace quandrel {

namespace {

bool Always(const CpuFeatures&) { return true; }

#if defined(__x86_64__)
bool HasAvx2(const CpuFeatures& cpu) { return cpu.avx2; }
bool HasAvx512(const CpuFeatures& cpu) { return cpu.avx512; }
bool HasFold(const CpuFeatures& cpu) { return cpu.pclmul && cpu.ssse3 && cpu.sse41; }
#endif

constexpr KernelPath<Kernel16> kXor16[] = {
#if defined(__x86_64__)
    {"AVX-512", Xor16Avx512, HasAvx512},
    {"AVX2", Xor16Avx2, HasAvx2},
#endif
    {"portable", Xor16Portable, Always},
};

constexpr KernelPath<Kernel32> kXor32[] = {
#if defined(__x86_64__)
    {"AVX-512", Xor32Avx512, HasAvx512},
    {"AVX2", Xor32Avx2, HasAvx2},
#endif
    {"portable", Xor32Portable, Always},
};

constexpr KernelPath<Kernel16> kCrc16Ccitt[] = {
#if defined(__x86_64__)
    {"PCLMULQDQ", Crc16CcittFold, HasFold},
#endif
    {"slicing-by-8", Crc16CcittSlicing8, Always},
};

constexpr KernelPath<Kernel16> kCrc16Standard[] = {
#if defined(__x86_64__)
    {"PCLMULQDQ", Crc16StandardFold, HasFold},
#endif
    {"slicing-by-8", Crc16StandardSlicing8, Always},
};

constexpr KernelPath<Kernel32> kCrc32[] = {
#if defined(__x86_64__)
    {"PCLMULQDQ", Crc32Fold, HasFold},
#endif
    {"slicing-by-8", Crc32Slicing8, Always},
};

}  // namespace

std::span<const KernelPath<Kernel16>> Xor16Kernels() { return kXor16; }
std::span<const KernelPath<Kernel32>> Xor32Kernels() { return kXor32; }
std::span<const KernelPath<Kernel16>> Crc16CcittKernels() { return kCrc16Ccitt; }
std::span<const KernelPath<Kernel16>> Crc16StandardKernels() { return kCrc16Standard; }
std::span<const KernelPath<Kernel32>> Crc32Kernels() { return kCrc32; }

}  // namespace quandrel
