// How the engine picks an instruction-set path. Every family with more than one implementation
// keeps a table of its paths, fastest first, each with the processor features it needs; the last
// entry is portable and always usable. The choice follows Cpu(), so tests narrow it with
// RestrictCpuFeatures, or run each entry of the table directly.
//
//   constexpr CpuPath<Compress> kPaths[] = {{"AVX2", [](const CpuFeatures& c) { return c.avx2; },
//   CompressAvx2},
//                                           {"portable", AnyCpu, CompressPortable}};
//   ChoosePath<Compress>(kPaths)(state, blocks, count);
#pragma once

#include <span>

#include "hash/cpu_features.h"

namespace quandrel {

template <class Fn>
struct CpuPath {
    const char* Name;
    bool (*Usable)(const CpuFeatures& cpu);
    Fn Run;  // a function pointer, or a set of them chosen together
};

constexpr bool AnyCpu(const CpuFeatures&) { return true; }

// The first path the active feature set allows.
template <class Fn>
const CpuPath<Fn>& ChosenPath(std::span<const CpuPath<Fn>> paths) {
    const CpuFeatures& cpu = Cpu();
    for (const CpuPath<Fn>& path : paths) {
        if (path.Usable(cpu)) {
            return path;
        }
    }
    return paths.back();
}

template <class Fn>
const Fn& ChoosePath(std::span<const CpuPath<Fn>> paths) {
    return ChosenPath(paths).Run;
}

}  // namespace quandrel
