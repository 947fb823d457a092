// Peers of MD4, MD5, SHA-1 and the RIPEMD family. The goal sits on the reference each type is held
// against; the other peers are measured for information.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
// Both macros are read by the headers below, so they must stay ahead of the includes. The one
// above opens the namespace CryptoPP::Weak, through which MD4 and MD5 are named in the
// registrations.
#define OPENSSL_SUPPRESS_DEPRECATED 1  // MD4 is reached only through its low-level call

#include <benchmark/benchmark.h>
#include <cryptopp/md4.h>
#include <cryptopp/md5.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>
#include <mhash.h>
#include <openssl/md4.h>
#include <openssl/md5.h>
#include <openssl/ripemd.h>
#include <openssl/sha.h>
#include <rhash.h>

#if QUANDREL_BENCH_GCRYPT
#include <gcrypt.h>
#endif

#include "contenders.h"
#include "hash/sha.h"

namespace {

// A contender is tied to its type by this text alone, so each must equal the type's display name
// to the letter. As kSHA is the beginning of kSHA1, a benchmark filter on the shorter name picks
// both.
constexpr const char* kMD4 = "Message Digest 4";
constexpr const char* kMD5 = "Message Digest 5";
constexpr const char* kSHA = "Secure Hash Algorithm";
constexpr const char* kSHA1 = "Secure Hash Algorithm 1";
constexpr const char* kRMD128 = "Ripe Message Digest 128";
constexpr const char* kRMD160 = "Ripe Message Digest 160";
constexpr const char* kRMD256 = "Ripe Message Digest 256";
constexpr const char* kRMD320 = "Ripe Message Digest 320";

// Fits libcrypto's one-shot calls, which share this signature. The function is a template
// argument, so each instantiation is a plain function that Contender::Hash can point to.
template <unsigned char* (*kHash)(const unsigned char*, size_t, unsigned char*)>
void OpenSsl(const uint8_t* data, size_t size) {
    unsigned char out[64];
    kHash(data, size, out);
    benchmark::DoNotOptimize(out);
}

template <hashid kId>
void Mhash(const uint8_t* data, size_t size) {
    MHASH td = mhash_init(kId);
    mhash(td, data, static_cast<mutils_word32>(size));
    // mhash_end also releases td and returns a digest it allocated, which is the caller's to free.
    void* out = mhash_end(td);
    benchmark::DoNotOptimize(out);
    mhash_free(out);
}

template <unsigned kId>
void Rhash(const uint8_t* data, size_t size) {
    // Runs once per kId, on the first call. The mask has to be set before rhash_library_init,
    // which acts on it.
    static const bool ready = [] {
        rhash_set_openssl_mask(0);  // rhash's own code, not the OpenSSL it can hand over to
        rhash_library_init();
        return true;
    }();
    unsigned char out[64];
    rhash_msg(kId, data, size, out);
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(ready);
}

template <class Hash>
void CryptoPP(const uint8_t* data, size_t size) {
    Hash hash;
    unsigned char out[Hash::DIGESTSIZE];
    hash.CalculateDigest(out, data, size);
    benchmark::DoNotOptimize(out);
}

#if QUANDREL_BENCH_GCRYPT
template <int kAlgorithm>
void Gcrypt(const uint8_t* data, size_t size) {
    // libgcrypt requires this call before its others, as it initialises the library; a null
    // argument asks for no minimum version.
    static const bool ready = gcry_check_version(nullptr) != nullptr;
    unsigned char out[64];
    gcry_md_hash_buffer(kAlgorithm, out, data, size);
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(ready);
}
#endif

// SHA's rounds are SHA-1's; it is held against our own SHA-1.
void OurSha1(const uint8_t* data, size_t size) {
    // Update takes its length as int32_t, so one call covers at most 2147483647 bytes; the default
    // buffer of 64 MiB has 67108864.
    quandrel::THash_SHA1 hash;
    hash.Reset();
    hash.Update(data, static_cast<int32_t>(size));
    hash.Finish();
    benchmark::DoNotOptimize(hash.DigestBytes());
}

// The last argument is the goal; without it Goal stays 0 and the peer is informational. Ours at
// 920 MB/s against a peer at 1000 gives 0.92, which reaches a goal of 0.9 but not one of 0.95.
QUANDREL_CONTENDER(kMD4, "OpenSSL", OpenSsl<MD4>, 1.0);
QUANDREL_CONTENDER(kMD4, "libmhash", Mhash<MHASH_MD4>);
QUANDREL_CONTENDER(kMD4, "librhash", Rhash<RHASH_MD4>);
QUANDREL_CONTENDER(kMD4, "Crypto++", CryptoPP<CryptoPP::Weak::MD4>);

QUANDREL_CONTENDER(kMD5, "OpenSSL", OpenSsl<MD5>, 0.95);
QUANDREL_CONTENDER(kMD5, "libmhash", Mhash<MHASH_MD5>);
QUANDREL_CONTENDER(kMD5, "librhash", Rhash<RHASH_MD5>);
QUANDREL_CONTENDER(kMD5, "Crypto++", CryptoPP<CryptoPP::Weak::MD5>);

QUANDREL_CONTENDER(kSHA1, "OpenSSL", OpenSsl<SHA1>, 0.95);
#if QUANDREL_BENCH_GCRYPT
QUANDREL_CONTENDER(kSHA1, "libgcrypt", Gcrypt<GCRY_MD_SHA1>);
#endif
QUANDREL_CONTENDER(kSHA1, "libmhash", Mhash<MHASH_SHA1>);
QUANDREL_CONTENDER(kSHA1, "librhash", Rhash<RHASH_SHA1>);
QUANDREL_CONTENDER(kSHA1, "Crypto++", CryptoPP<CryptoPP::SHA1>);

// Both sides of this ratio are our own code, so a faster SHA-1 lowers it even when SHA itself is
// unchanged.
QUANDREL_CONTENDER(kSHA, "our SHA-1", OurSha1, 0.9);

QUANDREL_CONTENDER(kRMD128, "libmhash", Mhash<MHASH_RIPEMD128>, 1.0);
QUANDREL_CONTENDER(kRMD128, "Crypto++", CryptoPP<CryptoPP::RIPEMD128>);

// Here the goal sits on librhash, and OpenSSL is only informational, unlike for MD4, MD5 and SHA-1
// above.
QUANDREL_CONTENDER(kRMD160, "librhash", Rhash<RHASH_RIPEMD160>, 1.0);
QUANDREL_CONTENDER(kRMD160, "OpenSSL", OpenSsl<RIPEMD160>);
QUANDREL_CONTENDER(kRMD160, "libmhash", Mhash<MHASH_RIPEMD160>);
QUANDREL_CONTENDER(kRMD160, "Crypto++", CryptoPP<CryptoPP::RIPEMD160>);

QUANDREL_CONTENDER(kRMD256, "Crypto++", CryptoPP<CryptoPP::RIPEMD256>, 1.0);
QUANDREL_CONTENDER(kRMD256, "libmhash", Mhash<MHASH_RIPEMD256>);

QUANDREL_CONTENDER(kRMD320, "libmhash", Mhash<MHASH_RIPEMD320>, 1.0);
QUANDREL_CONTENDER(kRMD320, "Crypto++", CryptoPP<CryptoPP::RIPEMD320>);

}  // namespace
