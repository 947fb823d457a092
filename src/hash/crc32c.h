// CRC-32C (Castagnoli: polynomial 0x1EDC6F41 reflected, start and final XOR 0xFFFFFFFF), computed by
// ISA-L, which uses the processor's CRC32 instruction; the library is loaded by the first Reset
// (EHashUnavailable when it is missing). Unlike the other CRC types, the digest is
// the value most significant byte first, as other tools print it.
//
//   ClassOf<THash_CRC32C>().HashText("123456789", FormatHex);  // "E3069283"
#pragma once

#include <array>

#include "hash/hash.h"

namespace quandrel {

class THash_CRC32C final : public THash {
    QUANDREL_HASH_TYPE(THash_CRC32C, 4)
public:
    static constexpr bool kTakesWholeChunks = true;
    // The library's CRC-32C of a buffer, continuing from a register value.
    using Update = unsigned int (*)(unsigned char* data, int length, unsigned int crc);

    void Reset() override;
    void Finish() override;
    const uint8_t* DigestBytes() const override { return m_digest.data(); }

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;

private:
    Update m_update = nullptr;
    uint32_t m_crc = 0xFFFFFFFF;
    std::array<uint8_t, 4> m_digest{};
};

}  // namespace quandrel
