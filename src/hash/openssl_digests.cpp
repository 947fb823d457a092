/*
 * Computes digests through libcrypto functions that are looked up by name at run time. One Crypto
 * object, shared by the whole process, holds the function pointers and the fetched algorithms,
 * while each TLibraryDigest owns a context that it reuses from message to message. Calls must run
 * Reset, Absorb as often as needed, then Finish; the Started flag enforces this, and a call out of
 * order raises EHashUnavailable.
 */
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
    {"SHA2-224", "SHA-224"},  {"SHA2-256", "SHA-256"},         {"SHA2-384", "SHA-384"},
    {"SHA2-512", "SHA-512"},  {"SHA2-512/224", "SHA-512/224"}, {"SHA2-512/256", "SHA-512/256"},
    {"SHA3-224", "SHA3-224"}, {"SHA3-256", "SHA3-256"},        {"SHA3-384", "SHA3-384"},
    {"SHA3-512", "SHA3-512"}, {"BLAKE2S-256", "BLAKE2s-256"},  {"BLAKE2B-512", "BLAKE2b-512"},
};
constexpr size_t kAlgorithms = std::size(kNames);

// The enum value is the index, so both lists must keep the same order. A mix-up of SHA2-256 and
// SHA3-256 would pass the size check in Finish, as both give 32 bytes.
const AlgorithmName& NameOf(LibraryDigest algorithm) { return kNames[static_cast<size_t>(algorithm)]; }

// The library's functions, loaded by the first digest computed in a run.
struct Crypto {
    // Must stay the first member: members are initialised in order of declaration, and the lookups
    // below use it.
    SharedLibrary Library{QUANDREL_LIBCRYPTO_SONAME};
    decltype(&EVP_MD_fetch) MdFetch = Library.Function<decltype(&EVP_MD_fetch)>("EVP_MD_fetch");
    decltype(&ERR_clear_error) ClearError = Library.Function<decltype(&ERR_clear_error)>("ERR_clear_error");
    decltype(&EVP_MD_CTX_new) ContextNew = Library.Function<decltype(&EVP_MD_CTX_new)>("EVP_MD_CTX_new");
    decltype(&EVP_MD_CTX_free) ContextFree = Library.Function<decltype(&EVP_MD_CTX_free)>("EVP_MD_CTX_free");
    decltype(&EVP_DigestInit_ex2) Init =
        Library.Function<decltype(&EVP_DigestInit_ex2)>("EVP_DigestInit_ex2");
    decltype(&EVP_DigestUpdate) Update = Library.Function<decltype(&EVP_DigestUpdate)>("EVP_DigestUpdate");
    decltype(&EVP_DigestFinal_ex) Final =
        Library.Function<decltype(&EVP_DigestFinal_ex)>("EVP_DigestFinal_ex");
    // Each algorithm is fetched once for the whole run (a fetch per object would cost more than
    // hashing a short text); nullptr where the library has none.
    std::array<EVP_MD*, kAlgorithms> Fetched{};

    // Without the library the function pointers must not be called, so the fetches are skipped and
    // Fetched stays all null.
    Crypto() {
        if (!Library.Error().empty()) {
            return;
        }
        for (size_t i = 0; i < kAlgorithms; ++i) {
            Fetched[i] = MdFetch(nullptr, kNames[i].Library, nullptr);
        }
        // A failed fetch leaves entries in the thread's OpenSSL error queue, where later code
        // could take them for its own.
        ClearError();
    }
    bool Loaded() const { return Library.Error().empty(); }
};

const Crypto& CryptoLibrary() {
    // Initialised once, even when several threads arrive together, and only read afterwards.
    static const Crypto crypto;
    return crypto;
}

// "SHA-256 cannot be computed: OpenSSL <what> SHA2-256<why>"
[[noreturn]] void Fail(LibraryDigest algorithm, const char* what, const char* why = "") {
    // ClearError can be called only when the library was loaded.
    if (const Crypto& crypto = CryptoLibrary(); crypto.Loaded()) {
        crypto.ClearError();
    }
    const AlgorithmName& name = NameOf(algorithm);
    throw EHashUnavailable(std::string(name.Display) + " cannot be computed: OpenSSL " + what + " " +
                           name.Library + why);
}

}  // namespace

struct TLibraryDigest::Context {
    EVP_MD_CTX* Digest = nullptr;  // made by the first Reset
    bool Started = false;          // between Reset and Finish; the library must not see other calls
    // A context exists only if the library was loaded, so ContextFree is callable here.
    ~Context() {
        if (Digest != nullptr) {
            CryptoLibrary().ContextFree(Digest);
        }
    }
};

// Does not touch the library, so an object can be made where it is not installed; Reset is what
// reports that.
TLibraryDigest::TLibraryDigest(LibraryDigest algorithm)
    : m_algorithm(algorithm), m_context(std::make_unique<Context>()) {}

// Defined here because destroying m_context needs the complete Context type.
TLibraryDigest::~TLibraryDigest() { SecureWipe(m_digest.data(), m_digest.size()); }

void TLibraryDigest::Reset() {
    // Cleared first, so that after a Reset that throws, Absorb and Finish refuse to run.
    m_context->Started = false;
    const Crypto& crypto = CryptoLibrary();
    if (!crypto.Loaded()) {
        const AlgorithmName& name = NameOf(m_algorithm);
        throw EHashUnavailable(std::string(name.Display) + " cannot be computed: " + crypto.Library.Error());
    }
    const EVP_MD* md = crypto.Fetched[static_cast<size_t>(m_algorithm)];
    if (md == nullptr) {
        Fail(m_algorithm, "offers no", " here (is its default provider missing?)");
    }
    if (m_context->Digest == nullptr) {
        m_context->Digest = crypto.ContextNew();
    }
    // Init on a used context drops the old message and starts anew. A failed ContextNew is caught
    // by the null test here.
    if (m_context->Digest == nullptr || crypto.Init(m_context->Digest, md, nullptr) != 1) {
        Fail(m_algorithm, "could not start");
    }
    m_context->Started = true;
}

void TLibraryDigest::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    // Started is tested first: without it the context or even the function pointer may be null.
    if (!m_context->Started ||
        CryptoLibrary().Update(m_context->Digest, data, static_cast<size_t>(length)) != 1) {
        Fail(m_algorithm, "refused the input of");
    }
}

void TLibraryDigest::Finish() {
    unsigned int size = 0;
    // The size written must match the class: SHA-224 has to report 28 bytes. The 64-byte array
    // holds the largest digest in the list.
    if (!m_context->Started || CryptoLibrary().Final(m_context->Digest, m_digest.data(), &size) != 1 ||
        static_cast<int32_t>(size) != DigestSize()) {
        SecureWipe(m_digest.data(), m_digest.size());
        Fail(m_algorithm, "could not finish");
    }
    // From here on another Absorb or Finish needs a new Reset; the digest stays readable.
    m_context->Started = false;
}

}  // namespace quandrel
