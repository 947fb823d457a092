#include "hash/crc32c.h"

#include <isa-l/crc.h>

#include "hash/bytes.h"

namespace quandrel {

void THash_CRC32C::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    // The library takes the register as it stands between pieces, without the final XOR.
    m_crc = crc32_iscsi(const_cast<uint8_t*>(data), length, m_crc);
}

void THash_CRC32C::Finish() { store_be32(m_digest.data(), ~m_crc); }

}  // namespace quandrel
