/*
 * Prints a table row for each algorithm family with the path that runs and the paths it has, then
 * a line on how the HAVAL path was chosen. PrintFamily builds each row from the family's path
 * list, testing each entry against the current processor.
 */
#include "cpu_paths_report.h"

#include <cstdio>
#include <span>
#include <string>

#include "hash/blake3_kernels.h"
#include "hash/checksum_kernels.h"
#include "hash/haval_paths.h"
#include "hash/sha_paths.h"
#include "hash/xxhash_digests.h"

using namespace quandrel;

namespace {

// Without a name in chosen, the row shows what ChosenPath picks from the list.
template <class Fn>
void PrintFamily(const char* family, std::span<const CpuPath<Fn>> paths, const char* chosen = nullptr) {
    std::string list;
    for (const CpuPath<Fn>& path : paths) {
        list += list.empty() ? "" : ", ";
        list += path.Name;
        if (!path.Usable(Cpu())) {
            list += " (not here)";
        }
    }
    std::printf("| %s | %s | %s |\n", family, chosen != nullptr ? chosen : ChosenPath(paths).Name,
                list.c_str());
}

}  // namespace

void PrintCpuPaths() {
    std::printf("| family | runs | paths, fastest first |\n| --- | --- | --- |\n");
    PrintFamily("SHA, SHA-1", ShaPaths(true));
    // HAVAL's path is chosen by measured speed, so its name is passed in and does not come from
    // ChosenPath.
    const MeasuredPathChoice& haval = HavalPathChoice();
    PrintFamily("HAVAL", HavalPaths(), haval.Chosen);
    PrintFamily("BLAKE3", blake3::LaneKernels());
    PrintFamily("XXH3", Xxh3Paths());
    PrintFamily("XOR-16", Xor16Kernels());
    PrintFamily("XOR-32", Xor32Kernels());
    PrintFamily("CRC-16 CCITT", Crc16CcittKernels());
    PrintFamily("CRC-16 Standard", Crc16StandardKernels());
    PrintFamily("CRC-32", Crc32Kernels());
    std::printf("\n");
    // Beaten is null when there was no other path to compare with, and then there is no speed
    // ratio to print.
    if (haval.Beaten != nullptr) {
        std::printf("HAVAL chosen: %s, measured %.2fx faster than %s here\n\n", haval.Chosen,
                    haval.TimesFaster, haval.Beaten);
    } else {
        std::printf("HAVAL chosen: %s, the only path here\n\n", haval.Chosen);
    }
}
