// The instruction-set extensions the engine may use, detected once at start-up. Every fast path
// has a portable twin; tests narrow the set to run each path the machine supports.
#pragma once

namespace quandrel {

struct CpuFeatures {
    bool ssse3 = false;
    bool sse41 = false;
    bool pclmul = false;
    bool sha = false;
    bool avx2 = false;
    bool bmi2 = false;
    bool avx512 = false;  // F, BW and VL, with the operating system saving their registers
    bool vpclmul = false;
};

// What the engine uses now: the detected features, narrowed by RestrictCpuFeatures.
const CpuFeatures& Cpu();
// What the processor offers.
const CpuFeatures& DetectedCpu();
// Uses only the features of `allowed` that the processor also has (tests: run each path).
void RestrictCpuFeatures(const CpuFeatures& allowed);
// Back to everything the processor offers.
void UseAllCpuFeatures();

}  // namespace quandrel
