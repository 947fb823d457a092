// The simple checksums' contenders: zlib, libdeflate and ISA-L for CRC-32, crcutil for CRC-16
// Standard, and plain loops of the definitions for CRC-16 CCITT and the XOR sums.
#include <benchmark/benchmark.h>
#include <crcutil/generic_crc.h>
#include <isa-l/crc.h>
#include <libdeflate.h>
#include <zlib.h>

#include <bit>
#include <cstdlib>
#include <cstring>

#include "contenders.h"
#include "hash/checksums.h"

namespace {

void ZlibCrc32(const uint8_t* data, size_t size) { benchmark::DoNotOptimize(crc32_z(0, data, size)); }

void LibdeflateCrc32(const uint8_t* data, size_t size) {
    benchmark::DoNotOptimize(libdeflate_crc32(0, data, size));
}

void IsalCrc32(const uint8_t* data, size_t size) { benchmark::DoNotOptimize(crc32_gzip_refl(0, data, size)); }

// crcutil's general CRC engine with its hand-scheduled amd64 loop, set up for CRC-16/ARC
// (polynomial 0xA001 in its reflected notation, start 0, no final XOR).
void CrcutilCrc16(const uint8_t* data, size_t size) {
    using Engine = crcutil::GenericCrc<crcutil::uint64, crcutil::uint64, crcutil::uint64, 4>;
    static const Engine engine(0xA001, 16, false);
    benchmark::DoNotOptimize(engine.CrcDefault(data, size, 0));
}

// CRC-16 CCITT as the byte-table loop of its form.
void CcittByteTable(const uint8_t* data, size_t size) {
    const auto& table = quandrel::THash_CRC16_CCITT::Table;
    uint16_t a = 0xFFFF;
    for (const uint8_t* end = data + size; data != end; ++data) {
        a = static_cast<uint16_t>(((a << 8) | *data) ^ table[a >> 8]);
    }
    benchmark::DoNotOptimize(a);
}

void Xor16Loop(const uint8_t* data, size_t size) {
    uint16_t a = 0;
    for (const uint8_t* end = data + size; data != end; ++data) {
        a = static_cast<uint16_t>(std::rotl(a, 5) ^ *data);
    }
    benchmark::DoNotOptimize(a);
}

void Xor32Loop(const uint8_t* data, size_t size) {
    uint32_t a = 0;
    for (size_t pos = 0; pos + 1 < size; pos += 2) {
        uint16_t word;
        std::memcpy(&word, data + pos, 2);
        a = std::rotl(a, 5) ^ word;
    }
    benchmark::DoNotOptimize(a);
}

// Each contender must compute the same function as the type it is measured against.
[[maybe_unused]] const bool kChecked = [] {
    const auto* text = reinterpret_cast<const uint8_t*>("123456789");
    using Engine = crcutil::GenericCrc<crcutil::uint64, crcutil::uint64, crcutil::uint64, 4>;
    if (crc32_gzip_refl(0, text, 9) != 0xCBF43926 || libdeflate_crc32(0, text, 9) != 0xCBF43926 ||
        Engine(0xA001, 16, false).CrcDefault(text, 9, 0) != 0xBB3D) {
        std::abort();
    }
    return true;
}();

QUANDREL_CONTENDER("CRC-32", "zlib", ZlibCrc32);
QUANDREL_CONTENDER("CRC-32", "libdeflate", LibdeflateCrc32, 1.0);
QUANDREL_CONTENDER("CRC-32", "ISA-L", IsalCrc32, 1.0);
QUANDREL_CONTENDER("CRC-16 Standard", "crcutil", CrcutilCrc16, 1.0);
QUANDREL_CONTENDER("CRC-16 CCITT", "byte-table loop", CcittByteTable, 5.0);
QUANDREL_CONTENDER("XOR-16", "byte loop", Xor16Loop, 3.0);
QUANDREL_CONTENDER("XOR-32", "word loop", Xor32Loop, 3.0);

}  // namespace
