// Contenders for HAVAL, Tiger, Snefru, Square and Sapphire II: librhash, libmhash, Crypto++ and a
// plain byte-step loop for Sapphire II, which has no peer library.
#include <benchmark/benchmark.h>
#include <cryptopp/modes.h>
#include <cryptopp/square.h>
#include <cryptopp/tiger.h>
#include <mhash.h>
#include <rhash.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "contenders.h"
#include "hash/sapphire.h"

namespace {

template <unsigned Id>
void Rhash(const uint8_t* data, size_t size) {
    unsigned char digest[64];
    rhash_msg(Id, data, size, digest);
    benchmark::DoNotOptimize(digest);
}

template <hashid Id>
void Mhash(const uint8_t* data, size_t size) {
    MHASH context = mhash_init(Id);
    // mhash takes 32-bit lengths; the buffer is fed in pieces that fit.
    constexpr size_t kPiece = size_t{1} << 30;
    for (size_t pos = 0; pos < size; pos += kPiece) {
        mhash(context, data + pos, static_cast<mutils_word32>(std::min(kPiece, size - pos)));
    }
    unsigned char digest[64];
    mhash_deinit(context, digest);
    benchmark::DoNotOptimize(digest);
}

void CryptoppTiger(const uint8_t* data, size_t size) {
    CryptoPP::Tiger tiger;
    tiger.Update(data, size);
    unsigned char digest[CryptoPP::Tiger::DIGESTSIZE];
    tiger.Final(digest);
    benchmark::DoNotOptimize(digest);
}

// The Square cipher alone under one fixed key, encrypting the buffer in ECB mode, 64 KiB at a time
// into a buffer that stays in cache.
void CryptoppSquare(const uint8_t* data, size_t size) {
    static const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    static std::vector<uint8_t> out(size_t{1} << 16);
    CryptoPP::ECB_Mode<CryptoPP::Square>::Encryption cipher(key, sizeof key);
    for (size_t pos = 0; pos + 16 <= size; pos += out.size()) {
        size_t n = std::min(out.size(), (size - pos) & ~size_t{15});
        cipher.ProcessData(out.data(), data + pos, n);
    }
    benchmark::DoNotOptimize(out.data());
}

// The Sapphire II byte step written the plain way: the state in a structure, one call per byte
// that reads and writes its fields. Compiled at -O2 whatever the build type.
#pragma GCC push_options
#pragma GCC optimize("O2")

struct PlainSapphire {
    uint8_t Rotor = 1, Ratchet = 3, Avalanche = 5, LastPlain = 7, LastCipher = 11;
    uint8_t Cards[256];

    PlainSapphire() {
        for (int i = 0; i < 256; ++i) {
            Cards[i] = static_cast<uint8_t>(255 - i);
        }
    }

    void Step(uint8_t b) {
        Ratchet += Cards[Rotor++];
        uint8_t t = Cards[LastCipher];
        Cards[LastCipher] = Cards[Ratchet];
        Cards[Ratchet] = Cards[LastPlain];
        Cards[LastPlain] = Cards[Rotor];
        Cards[Rotor] = t;
        Avalanche += Cards[t];
        uint8_t out = b ^ Cards[Cards[(Cards[LastPlain] + Cards[LastCipher] + Cards[Avalanche]) & 0xFF]] ^
                      Cards[(Cards[Ratchet] + Cards[Rotor]) & 0xFF];
        LastPlain = b;
        LastCipher = out;
    }
};

void PlainSapphireRun(PlainSapphire& s, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        s.Step(data[i]);
    }
}

#pragma GCC pop_options

void PlainSapphireLoop(const uint8_t* data, size_t size) {
    PlainSapphire s;
    PlainSapphireRun(s, data, size);
    benchmark::DoNotOptimize(s);
}

// The plain loop must compute the same state as the engine: checked once at start-up.
bool PlainSapphireAgrees() {
    std::vector<uint8_t> data(100000);
    std::mt19937 random(7);
    for (uint8_t& b : data) {
        b = static_cast<uint8_t>(random());
    }
    PlainSapphire plain;
    PlainSapphireRun(plain, data.data(), data.size());
    quandrel::THash_Sapphire320 ours;
    ours.Reset();
    ours.Update(data.data(), static_cast<int32_t>(data.size()));
    return std::memcmp(plain.Cards, ours.Cards, 256) == 0 && plain.Rotor == ours.Rotor &&
           plain.Ratchet == ours.Ratchet && plain.Avalanche == ours.Avalanche &&
           plain.LastPlain == ours.LastPlain && plain.LastCipher == ours.LastCipher;
}

const bool kPlainSapphireChecked = [] {
    if (!PlainSapphireAgrees()) {
        std::fprintf(stderr, "the plain Sapphire II loop disagrees with the engine\n");
        std::abort();
    }
    return true;
}();

}  // namespace

QUANDREL_CONTENDER("Tiger", "librhash", Rhash<RHASH_TIGER>, 1.0);
QUANDREL_CONTENDER("Tiger", "libmhash", Mhash<MHASH_TIGER192>);
QUANDREL_CONTENDER("Tiger", "Crypto++", CryptoppTiger);
QUANDREL_CONTENDER("Snefru-256", "librhash", Rhash<RHASH_SNEFRU256>, 1.0);
QUANDREL_CONTENDER("Snefru-256", "libmhash", Mhash<MHASH_SNEFRU256>);
// libmhash's HAVAL runs 3 passes in every width; ours runs 4 for 192 and 224 bits and 5 for 256.
QUANDREL_CONTENDER("Haval-128", "libmhash 3-pass", Mhash<MHASH_HAVAL128>, 1.0);
QUANDREL_CONTENDER("Haval-160", "libmhash 3-pass", Mhash<MHASH_HAVAL160>, 1.0);
QUANDREL_CONTENDER("Haval-192", "libmhash 3-pass", Mhash<MHASH_HAVAL192>, 1.0, 3.0 / 4);
QUANDREL_CONTENDER("Haval-224", "libmhash 3-pass", Mhash<MHASH_HAVAL224>, 1.0, 3.0 / 4);
QUANDREL_CONTENDER("Haval-256", "libmhash 3-pass", Mhash<MHASH_HAVAL256>, 1.0, 3.0 / 5);
QUANDREL_CONTENDER("Square", "Crypto++ cipher, fixed key", CryptoppSquare, 0.5);
QUANDREL_CONTENDER("Sapphire II-128", "byte-step loop -O2", PlainSapphireLoop, 1.0);
QUANDREL_CONTENDER("Sapphire II-160", "byte-step loop -O2", PlainSapphireLoop, 1.0);
QUANDREL_CONTENDER("Sapphire II-192", "byte-step loop -O2", PlainSapphireLoop, 1.0);
QUANDREL_CONTENDER("Sapphire II-224", "byte-step loop -O2", PlainSapphireLoop, 1.0);
QUANDREL_CONTENDER("Sapphire II-256", "byte-step loop -O2", PlainSapphireLoop, 1.0);
QUANDREL_CONTENDER("Sapphire II-288", "byte-step loop -O2", PlainSapphireLoop, 1.0);
QUANDREL_CONTENDER("Sapphire II-320", "byte-step loop -O2", PlainSapphireLoop, 1.0);
