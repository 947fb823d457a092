#include "hash/xxhash_digests.h"

// The library's code is compiled in from its header, so that no shared library is loaded at start-up.
// XXH3's stripe loop is compiled for AVX2 and AVX-512 as well, as the library's own dispatcher
// does, and the fastest the processor offers runs.
#define XXH_INLINE_ALL
#if defined(__x86_64__)
#include <immintrin.h>
#define XXH_X86DISPATCH 1  // aligns the accumulators for every kernel below
#define XXH_DISPATCH_AVX2 1
#define XXH_DISPATCH_AVX512 1
#define XXH_TARGET_AVX2 __attribute__((target("avx2")))
#define XXH_TARGET_AVX512 __attribute__((target("avx512f")))
// GCC warns inside its own AVX-512 intrinsics (their undefined start values) once they are
// inlined into the kernels below.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include <xxhash.h>

#include <new>

#include "hash/bytes.h"
#include "hash/cpu_paths.h"

namespace quandrel {

namespace {

// XXH3_update with the library's stripe kernels for one instruction set; every kernel gives the
// same accumulators, so a state may pass from one to another.
#if defined(__x86_64__)
XXH_TARGET_AVX512 void Xxh3UpdateAvx512(void* state, const uint8_t* data, size_t length) {
    XXH3_update(static_cast<XXH3_state_t*>(state), data, length, XXH3_accumulate_512_avx512,
                XXH3_scrambleAcc_avx512);
}
XXH_TARGET_AVX2 void Xxh3UpdateAvx2(void* state, const uint8_t* data, size_t length) {
    XXH3_update(static_cast<XXH3_state_t*>(state), data, length, XXH3_accumulate_512_avx2,
                XXH3_scrambleAcc_avx2);
}
constexpr bool HasAvx512(const CpuFeatures& cpu) { return cpu.avx512; }
constexpr bool HasAvx2(const CpuFeatures& cpu) { return cpu.avx2; }
#endif
// The library's default for the target: SSE2 on x86-64, which every such processor has.
void Xxh3UpdateDefault(void* state, const uint8_t* data, size_t length) {
    XXH3_64bits_update(static_cast<XXH3_state_t*>(state), data, length);
}

constexpr CpuPath<Xxh3Update> kXxh3Paths[] = {
#if defined(__x86_64__)
    {"AVX-512", HasAvx512, Xxh3UpdateAvx512},
    {"AVX2", HasAvx2, Xxh3UpdateAvx2},
    {"SSE2", AnyCpu, Xxh3UpdateDefault},
#else
    {"portable", AnyCpu, Xxh3UpdateDefault},
#endif
};

}  // namespace

std::span<const CpuPath<Xxh3Update>> Xxh3Paths() { return kXxh3Paths; }

// The library allocates its states itself (XXH3's must be 64-byte aligned); a failed allocation
// is reported as any other.
struct TXxHash::State {
    // One of the two pointers is set after construction; both XXH3 variants share the second.
    XXH64_state_t* Xxh64 = nullptr;
    XXH3_state_t* Xxh3 = nullptr;

    explicit State(XxHashVariant variant) {
        if (variant == XxHashVariant::Xxh64) {
            Xxh64 = XXH64_createState();
        } else {
            Xxh3 = XXH3_createState();
        }
        // Just one state was requested, so both being null means that its allocation failed.
        if (Xxh64 == nullptr && Xxh3 == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~State() {
        // The library's free functions accept null, so the state that was not created needs no
        // check.
        XXH64_freeState(Xxh64);
        XXH3_freeState(Xxh3);
    }
};

TXxHash::TXxHash(XxHashVariant variant) : m_variant(variant), m_state(std::make_unique<State>(variant)) {}

// Defined here because destroying the unique_ptr needs the complete State type.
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
        case XxHashVariant::Xxh3_128:
            // Both widths absorb alike; they differ in their digest only.
            ChoosePath(Xxh3Paths())(m_state->Xxh3, data, n);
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
            // The 64-bit variants fill the first 8 of the 16 digest bytes; the rest keep their
            // initial zeros.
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
