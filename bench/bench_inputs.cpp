/*
 * Writes random files from a generator the caller owns, so successive files continue one sequence,
 * and reads them back through a buffer of fixed size.
 */
#include "bench_inputs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

size_t EnvOr(const char* name, size_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atol(value) > 0 ? static_cast<size_t>(std::atol(value)) : fallback;
}

void WriteRandom(const std::string& path, size_t bytes, std::mt19937_64& random) {
    std::ofstream out(path, std::ios::binary);
    std::vector<uint64_t> words(size_t{1} << 17);
    for (size_t left = bytes; left > 0;) {
        for (uint64_t& w : words) {
            w = random();
        }
        // The last piece may be shorter than the buffer: a 64 KiB file takes 65536 of the 1048576
        // bytes filled.
        const size_t n = std::min(left, words.size() * 8);
        out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(n));
        left -= n;
    }
}

void ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    }
}
