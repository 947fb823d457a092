/*
 * Computes CRC-32C through a library function resolved at run time. Reset fetches it and restarts
 * the register, Absorb carries the raw register between pieces, and Finish stores its complement.
 */
#include "hash/crc32c.h"

#include <isa-l/crc.h>

#include <string>
#include <type_traits>

#include "hash/bytes.h"
#include "hash/shared_library.h"

namespace quandrel {

static_assert(std::is_same_v<THash_CRC32C::Update, decltype(&crc32_iscsi)>);

namespace {

THash_CRC32C::Update LoadedUpdate() {
    static const SharedLibrary isal(QUANDREL_ISAL_SONAME);
    // A failed lookup stays null, so later calls throw again without retrying.
    static const THash_CRC32C::Update update = isal.Function<THash_CRC32C::Update>("crc32_iscsi");
    if (update == nullptr) {
        throw EHashUnavailable("CRC-32C cannot be computed: " + isal.Error());
    }
    return update;
}

}  // namespace

void THash_CRC32C::Reset() {
    m_update = LoadedUpdate();
    m_crc = 0xFFFFFFFF;
}

void THash_CRC32C::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    // The library takes the register as it stands between pieces, without the final XOR.
    if (m_update == nullptr) {
        // Reached when data arrives before the first Reset; m_crc already holds its start value.
        m_update = LoadedUpdate();
    }
    m_crc = m_update(const_cast<uint8_t*>(data), length, m_crc);
}

void THash_CRC32C::Finish() { store_be32(m_digest.data(), ~m_crc); }

}  // namespace quandrel
