// The types computed by libraries (libcrypto, libxxhash, ISA-L) against the same library called
// directly on the same buffer: what the engine's wrapping costs. Goal 0.95.
#include <benchmark/benchmark.h>
#include <isa-l/crc.h>
#include <openssl/evp.h>
#include <xxhash.h>

#include <climits>

#include "contenders.h"

namespace {

template <const char* Name>
void Libcrypto(const uint8_t* data, size_t size) {
    // Fetched on the first call and kept for the life of the process. Each Name has its own
    // instantiation and so its own md, and later calls measure the hashing without the lookup by
    // name.
    static EVP_MD* const md = EVP_MD_fetch(nullptr, Name, nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data, size, digest, &length, md, nullptr);
    benchmark::DoNotOptimize(digest);
}

// Seed 0 here matches the two XXH3 calls below, whose seedless forms give the same result as seed
// 0.
void Xxh64(const uint8_t* data, size_t size) { benchmark::DoNotOptimize(XXH64(data, size, 0)); }
void Xxh3_64(const uint8_t* data, size_t size) { benchmark::DoNotOptimize(XXH3_64bits(data, size)); }
void Xxh3_128(const uint8_t* data, size_t size) { benchmark::DoNotOptimize(XXH3_128bits(data, size)); }

void IsalCrc32c(const uint8_t* data, size_t size) {
    // crc32_iscsi inverts neither its start value nor its result, so CRC-32C's all-ones start and
    // the final complement are done here. An empty buffer skips the loop and yields ~0xFFFFFFFF =
    // 0.
    unsigned crc = 0xFFFFFFFF;
    // The library takes the length as an int, so larger buffers go in pieces with crc carried from
    // one to the next: 3 GiB (3221225472 bytes) becomes 2147483647 and then 1073741825 bytes.
    for (size_t pos = 0; pos < size; pos += INT_MAX) {
        const int n = static_cast<int>(std::min<size_t>(INT_MAX, size - pos));
        crc = crc32_iscsi(const_cast<uint8_t*>(data + pos), n, crc);
    }
    benchmark::DoNotOptimize(~crc);
}

// Named arrays because a string literal cannot be a template argument; the address of a constexpr
// array at namespace scope can.
constexpr char kSha224[] = "SHA2-224", kSha256[] = "SHA2-256", kSha384[] = "SHA2-384", kSha512[] = "SHA2-512",
               kSha512_224[] = "SHA2-512/224", kSha512_256[] = "SHA2-512/256", kSha3_224[] = "SHA3-224",
               kSha3_256[] = "SHA3-256", kSha3_384[] = "SHA3-384", kSha3_512[] = "SHA3-512",
               kBlake2s[] = "BLAKE2S-256", kBlake2b[] = "BLAKE2B-512";

QUANDREL_CONTENDER("SHA-224", "OpenSSL", Libcrypto<kSha224>, 0.95);
QUANDREL_CONTENDER("SHA-256", "OpenSSL", Libcrypto<kSha256>, 0.95);
QUANDREL_CONTENDER("SHA-384", "OpenSSL", Libcrypto<kSha384>, 0.95);
QUANDREL_CONTENDER("SHA-512", "OpenSSL", Libcrypto<kSha512>, 0.95);
QUANDREL_CONTENDER("SHA-512/224", "OpenSSL", Libcrypto<kSha512_224>, 0.95);
QUANDREL_CONTENDER("SHA-512/256", "OpenSSL", Libcrypto<kSha512_256>, 0.95);
QUANDREL_CONTENDER("SHA3-224", "OpenSSL", Libcrypto<kSha3_224>, 0.95);
QUANDREL_CONTENDER("SHA3-256", "OpenSSL", Libcrypto<kSha3_256>, 0.95);
QUANDREL_CONTENDER("SHA3-384", "OpenSSL", Libcrypto<kSha3_384>, 0.95);
QUANDREL_CONTENDER("SHA3-512", "OpenSSL", Libcrypto<kSha3_512>, 0.95);
QUANDREL_CONTENDER("BLAKE2s-256", "OpenSSL", Libcrypto<kBlake2s>, 0.95);
QUANDREL_CONTENDER("BLAKE2b-512", "OpenSSL", Libcrypto<kBlake2b>, 0.95);
QUANDREL_CONTENDER("XXH64", "libxxhash", Xxh64, 0.95);
QUANDREL_CONTENDER("XXH3-64", "libxxhash", Xxh3_64, 0.95);
QUANDREL_CONTENDER("XXH3-128", "libxxhash", Xxh3_128, 0.95);
QUANDREL_CONTENDER("CRC-32C", "ISA-L", IsalCrc32c, 0.95);

}  // namespace
