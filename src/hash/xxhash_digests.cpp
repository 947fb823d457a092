#include "hash/xxhash_digests.h"

// The library's code is compiled in from its header, so that no shared library is loaded at start-up.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <new>

#include "hash/bytes.h"

namespace quandrel {

// The library allocates its states itself (XXH3's must be 64-byte aligned); a failed allocation
// is reported as any other.
struct TXxHash::State {
    XXH64_state_t* Xxh64 = nullptr;
    XXH3_state_t* Xxh3 = nullptr;

    explicit State(XxHashVariant variant) {
        if (variant == XxHashVariant::Xxh64) {
            Xxh64 = XXH64_createState();
        } else {
            Xxh3 = XXH3_createState();
        }
        if (Xxh64 == nullptr && Xxh3 == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~State() {
        XXH64_freeState(Xxh64);
        XXH3_freeState(Xxh3);
    }
};

TXxHash::TXxHash(XxHashVariant variant) : m_variant(variant), m_state(std::make_unique<State>(variant)) {}

TXxHash::~TXxHash() { SecureWipe(m_digest.data(), m_digest.size()); }

void TXxHash::Reset() {
    switch (m_variant) {
        case XxHashVariant::Xxh64:
            XXH64_reset(m_state->Xxh64, 0);
            break;
        case XxHashVariant::Xxh3_64:
            XXH3_64bits_reset(m_state->Xxh3);
            break;
        case XxHashVariant::Xxh3_128:
            XXH3_128bits_reset(m_state->Xxh3);
            break;
    }
}

void TXxHash::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    const size_t n = static_cast<size_t>(length);
    switch (m_variant) {
        case XxHashVariant::Xxh64: {
            // Updated in a copy on the stack: the input's bytes may alias a state in the heap, so
            // the compiler would store the four lanes back after every stripe.
            XXH64_state_t state = *m_state->Xxh64;
            XXH64_update(&state, data, n);
            *m_state->Xxh64 = state;
            break;
        }
        case XxHashVariant::Xxh3_64:
            XXH3_64bits_update(m_state->Xxh3, data, n);
            break;
        case XxHashVariant::Xxh3_128:
            XXH3_128bits_update(m_state->Xxh3, data, n);
            break;
    }
}

void TXxHash::Finish() {
    // The canonical forms are the values big-endian.
    switch (m_variant) {
        case XxHashVariant::Xxh64: {
            XXH64_canonical_t canonical;
            XXH64_canonicalFromHash(&canonical, XXH64_digest(m_state->Xxh64));
            std::memcpy(m_digest.data(), canonical.digest, sizeof canonical.digest);
            break;
        }
        case XxHashVariant::Xxh3_64: {
            XXH64_canonical_t canonical;
            XXH64_canonicalFromHash(&canonical, XXH3_64bits_digest(m_state->Xxh3));
            std::memcpy(m_digest.data(), canonical.digest, sizeof canonical.digest);
            break;
        }
        case XxHashVariant::Xxh3_128: {
            XXH128_canonical_t canonical;
            XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_state->Xxh3));
            std::memcpy(m_digest.data(), canonical.digest, sizeof canonical.digest);
            break;
        }
    }
}

}  // namespace quandrel
