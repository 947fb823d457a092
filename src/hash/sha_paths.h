// The compression paths of SHA and SHA-1: each mixes count consecutive 64-byte blocks into
// state[0..4] (H0..H4). The last path of each table is portable and the definition the others
// must match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hash/cpu_paths.h"

namespace quandrel {

using ShaCompress = void (*)(uint32_t* state, const uint8_t* blocks, size_t count);

// rotateSchedule: SHA-1's schedule (expanded words rotated left by one bit); without it, SHA's.
std::span<const CpuPath<ShaCompress>> ShaPaths(bool rotateSchedule);

}  // namespace quandrel
