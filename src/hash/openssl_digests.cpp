#include "hash/openssl_digests.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <string>

#include "hash/bytes.h"

namespace quandrel {

namespace {

struct AlgorithmName {
    const char* Library;  // the name the library fetches it by
    const char* Display;  // the type's display name, for messages
};

// In the order of LibraryDigest.
constexpr AlgorithmName kNames[] = {
    {"SHA2-224", "SHA-224"},         {"SHA2-256", "SHA-256"},       {"SHA2-384", "SHA-384"},
    {"SHA2-512", "SHA-512"},         {"SHA2-512/224", "SHA-512/224"}, {"SHA2-512/256", "SHA-512/256"},
    {"SHA3-224", "SHA3-224"},        {"SHA3-256", "SHA3-256"},      {"SHA3-384", "SHA3-384"},
    {"SHA3-512", "SHA3-512"},        {"BLAKE2S-256", "BLAKE2s-256"}, {"BLAKE2B-512", "BLAKE2b-512"},
};
constexpr size_t kAlgorithms = std::size(kNames);

const AlgorithmName& NameOf(LibraryDigest algorithm) { return kNames[static_cast<size_t>(algorithm)]; }

// Each algorithm is fetched once for the whole run (a fetch per object would cost more than hashing
// a short text); nullptr where the library has none.
const EVP_MD* Fetched(LibraryDigest algorithm) {
    static const std::array<EVP_MD*, kAlgorithms> fetched = [] {
        std::array<EVP_MD*, kAlgorithms> all{};
        for (size_t i = 0; i < kAlgorithms; ++i) {
            all[i] = EVP_MD_fetch(nullptr, kNames[i].Library, nullptr);
        }
        ERR_clear_error();
        return all;
    }();
    return fetched[static_cast<size_t>(algorithm)];
}

[[noreturn]] void Fail(LibraryDigest algorithm, const char* what) {
    ERR_clear_error();
    const AlgorithmName& name = NameOf(algorithm);
    throw EHashUnavailable(std::string(name.Display) + " cannot be computed: " + what + " (OpenSSL " +
                           name.Library + ")");
}

}  // namespace

struct TLibraryDigest::Context {
    EVP_MD_CTX* Digest = EVP_MD_CTX_new();
    bool Started = false;  // between Reset and Finish; the library must not see other calls
    ~Context() { EVP_MD_CTX_free(Digest); }
};

TLibraryDigest::TLibraryDigest(LibraryDigest algorithm)
    : m_algorithm(algorithm), m_context(std::make_unique<Context>()) {}

TLibraryDigest::~TLibraryDigest() { SecureWipe(m_digest.data(), m_digest.size()); }

void TLibraryDigest::Reset() {
    m_context->Started = false;
    const EVP_MD* md = Fetched(m_algorithm);
    if (md == nullptr) {
        Fail(m_algorithm, "the library offers no implementation of it; is its default provider missing?");
    }
    if (m_context->Digest == nullptr || EVP_DigestInit_ex2(m_context->Digest, md, nullptr) != 1) {
        Fail(m_algorithm, "the library could not start it");
    }
    m_context->Started = true;
}

void TLibraryDigest::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    if (!m_context->Started || EVP_DigestUpdate(m_context->Digest, data, static_cast<size_t>(length)) != 1) {
        Fail(m_algorithm, "the library refused the input");
    }
}

void TLibraryDigest::Finish() {
    unsigned int size = 0;
    if (!m_context->Started || EVP_DigestFinal_ex(m_context->Digest, m_digest.data(), &size) != 1 ||
        static_cast<int32_t>(size) != DigestSize()) {
        SecureWipe(m_digest.data(), m_digest.size());
        Fail(m_algorithm, "the library could not finish it");
    }
    m_context->Started = false;
}

}  // namespace quandrel
