// SHA-2, SHA-3 and BLAKE2, computed by OpenSSL's libcrypto, which uses the processor's SHA
// instructions where it has them. The library stays inside openssl_digests.cpp: these classes hold
// its context behind an opaque pointer.
//
//   ClassOf<THash_SHA256>().HashText("abc", FormatHex);
//   // "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"
//
// The digests are the published algorithms' and take the input in any pieces. The library is
// loaded by the first Reset. When it cannot compute an algorithm here (the library or its provider
// is not installed), Reset raises EHashUnavailable: no digest is ever made up.
#pragma once

#include <array>
#include <memory>

#include "hash/hash.h"
#include "hash/shared_library.h"

namespace quandrel {

// The algorithms taken from the library, in the order of the type list.
enum class LibraryDigest {
    Sha224,
    Sha256,
    Sha384,
    Sha512,
    Sha512_224,
    Sha512_256,
    Sha3_224,
    Sha3_256,
    Sha3_384,
    Sha3_512,
    Blake2s256,
    Blake2b512,
};

class TLibraryDigest : public THash {
public:
    ~TLibraryDigest() override;
    // Raises EHashUnavailable when the library lacks the algorithm, and on any failing call.
    void Reset() override;
    void Finish() override;
    const uint8_t* DigestBytes() const override { return m_digest.data(); }

    static constexpr bool kTakesWholeChunks = true;

protected:
    explicit TLibraryDigest(LibraryDigest algorithm);
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;

private:
    struct Context;
    const LibraryDigest m_algorithm;
    std::unique_ptr<Context> m_context;
    std::array<uint8_t, 64> m_digest{};
};

// One class per type; Algorithm names the library's algorithm.
#define QUANDREL_LIBRARY_DIGEST(Name, Size, Algorithm)       \
    class Name final : public TLibraryDigest {               \
        QUANDREL_HASH_TYPE(Name, Size)                       \
    public:                                                  \
        Name() : TLibraryDigest(LibraryDigest::Algorithm) {} \
    };

QUANDREL_LIBRARY_DIGEST(THash_SHA224, 28, Sha224)
QUANDREL_LIBRARY_DIGEST(THash_SHA256, 32, Sha256)
QUANDREL_LIBRARY_DIGEST(THash_SHA384, 48, Sha384)
QUANDREL_LIBRARY_DIGEST(THash_SHA512, 64, Sha512)
QUANDREL_LIBRARY_DIGEST(THash_SHA512_224, 28, Sha512_224)
QUANDREL_LIBRARY_DIGEST(THash_SHA512_256, 32, Sha512_256)
QUANDREL_LIBRARY_DIGEST(THash_SHA3_224, 28, Sha3_224)
QUANDREL_LIBRARY_DIGEST(THash_SHA3_256, 32, Sha3_256)
QUANDREL_LIBRARY_DIGEST(THash_SHA3_384, 48, Sha3_384)
QUANDREL_LIBRARY_DIGEST(THash_SHA3_512, 64, Sha3_512)
QUANDREL_LIBRARY_DIGEST(THash_BLAKE2s256, 32, Blake2s256)
QUANDREL_LIBRARY_DIGEST(THash_BLAKE2b512, 64, Blake2b512)

#undef QUANDREL_LIBRARY_DIGEST

}  // namespace quandrel
