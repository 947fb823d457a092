/*
 * Checks one Ed25519 signature with libcrypto functions looked up at run time. Crypto holds the
 * library and its function pointers; VerifyEd25519 builds it once, then makes a key and a context
 * for each call and frees both before returning.
 */
#include "signatures/ed25519.h"

#include <openssl/evp.h>

#include "hash/shared_library.h"

namespace quandrel::signatures {

namespace {

struct Crypto {
    Crypto()
        : Library(QUANDREL_LIBCRYPTO_SONAME),
          NewKey(Library.Function<decltype(&EVP_PKEY_new_raw_public_key)>("EVP_PKEY_new_raw_public_key")),
          FreeKey(Library.Function<decltype(&EVP_PKEY_free)>("EVP_PKEY_free")),
          NewContext(Library.Function<decltype(&EVP_MD_CTX_new)>("EVP_MD_CTX_new")),
          FreeContext(Library.Function<decltype(&EVP_MD_CTX_free)>("EVP_MD_CTX_free")),
          VerifyInit(Library.Function<decltype(&EVP_DigestVerifyInit)>("EVP_DigestVerifyInit")),
          Verify(Library.Function<decltype(&EVP_DigestVerify)>("EVP_DigestVerify")) {}

    // Stays the first member: members are initialised in declaration order, and the pointers below
    // are looked up through it.
    SharedLibrary Library;
    decltype(&EVP_PKEY_new_raw_public_key) NewKey;
    decltype(&EVP_PKEY_free) FreeKey;
    decltype(&EVP_MD_CTX_new) NewContext;
    decltype(&EVP_MD_CTX_free) FreeContext;
    decltype(&EVP_DigestVerifyInit) VerifyInit;
    decltype(&EVP_DigestVerify) Verify;
};

}  // namespace

std::optional<bool> VerifyEd25519(const Ed25519Key& key, const Ed25519Signature& signature,
                                  std::string_view message, std::string& error) {
    // Built by the first call and shared by later ones; C++ makes this initialisation thread-safe.
    static const Crypto crypto;
    if (!crypto.Library.Error().empty()) {
        error = crypto.Library.Error();
        return std::nullopt;
    }
    EVP_PKEY* publicKey = crypto.NewKey(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
    EVP_MD_CTX* context = crypto.NewContext();
    std::optional<bool> result;
    // Ed25519 hashes the message itself: no digest is named, and the message goes in one call.
    if (publicKey != nullptr && context != nullptr &&
        crypto.VerifyInit(context, nullptr, nullptr, nullptr, publicKey) == 1) {
        // Only a return of 1 is a match, and any other value gives false. An empty result is kept
        // for a check that could not be set up.
        result = crypto.Verify(context, signature.data(), signature.size(),
                               reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    } else {
        error = "libcrypto cannot check Ed25519 signatures";
    }
    // Both functions accept null, so this one path cleans up however far the set-up came.
    crypto.FreeContext(context);
    crypto.FreeKey(publicKey);
    return result;
}

}  // namespace quandrel::signatures
