/*
 * Reads the CPUID feature bits once and keeps a second, adjustable copy that path selection
 * consults. Each restriction starts from the detected set, so successive calls do not accumulate
 * and a missing feature cannot be switched on. The active copy has no lock; change it only while
 * no other thread is hashing.
 */
#include "hash/cpu_features.h"

#include <cpuid.h>

namespace quandrel {

namespace {

CpuFeatures Detect() {
    CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) {
        return f;
    }
    f.ssse3 = (c >> 9) & 1;
    f.sse41 = (c >> 19) & 1;
    f.pclmul = (c >> 1) & 1;
    const bool osxsave = (c >> 27) & 1;
    const bool avx = (c >> 28) & 1;
    unsigned long long xcr0 = 0;
    // XGETBV faults unless the operating system has enabled it; otherwise xcr0 stays 0 and both
    // register checks below fail.
    if (osxsave) {
        unsigned lo = 0, hi = 0;
        __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        xcr0 = (static_cast<unsigned long long>(hi) << 32) | lo;
    }
    // XCR0 must show that the system saves the wide registers: 0x07 passes for ymm only, 0xE7 for
    // zmm too.
    const bool ymm = avx && (xcr0 & 6) == 6;
    const bool zmm = ymm && (xcr0 & 0xE0) == 0xE0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
        f.sha = (b >> 29) & 1;
        f.avx2 = ymm && ((b >> 5) & 1);
        f.bmi2 = (b >> 8) & 1;
        f.avx512 = zmm && ((b >> 16) & 1) && ((b >> 30) & 1) && ((b >> 31) & 1);
        f.vpclmul = ymm && ((c >> 10) & 1);
    }
#endif
    return f;
}

// Zeroed until this initialiser runs, so static initialisers elsewhere that hash earlier get the
// portable paths.
CpuFeatures g_active = DetectedCpu();

}  // namespace

const CpuFeatures& DetectedCpu() {
    static const CpuFeatures detected = Detect();
    return detected;
}

const CpuFeatures& Cpu() { return g_active; }

void RestrictCpuFeatures(const CpuFeatures& allowed) {
    const CpuFeatures& d = DetectedCpu();
    g_active.ssse3 = d.ssse3 && allowed.ssse3;
    g_active.sse41 = d.sse41 && allowed.sse41;
    g_active.pclmul = d.pclmul && allowed.pclmul;
    g_active.sha = d.sha && allowed.sha;
    g_active.avx2 = d.avx2 && allowed.avx2;
    g_active.bmi2 = d.bmi2 && allowed.bmi2;
    g_active.avx512 = d.avx512 && allowed.avx512;
    g_active.vpclmul = d.vpclmul && allowed.vpclmul;
}

void UseAllCpuFeatures() { g_active = DetectedCpu(); }

}  // namespace quandrel
