#include "hash/sapphire.h"

#include "hash/block_buffer.h"

namespace quandrel {

void THash_Sapphire320::Reset() {
    SecureWipe(DigestBuffer, sizeof DigestBuffer);
    ByteCount = 0;
    Rotor = 1;
    Ratchet = 3;
    Avalanche = 5;
    LastPlain = 7;
    LastCipher = 11;
    for (int i = 0; i < 256; ++i) {
        Cards[i] = static_cast<uint8_t>(255 - i);
    }
}

void THash_Sapphire320::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    ByteCount = AddWrapping(ByteCount, length);
    // The indexes live in locals for the whole run; uint8_t arithmetic wraps modulo 256 as the
    // cipher requires.
    uint8_t* const cards = Cards;
    uint8_t rotor = Rotor, ratchet = Ratchet, avalanche = Avalanche;
    uint8_t lastPlain = LastPlain, lastCipher = LastCipher;
    for (const uint8_t* end = data + length; data != end; ++data) {
        ratchet = static_cast<uint8_t>(ratchet + cards[rotor]);
        ++rotor;
        // The four assignments run in this order even when indexes coincide.
        const uint8_t t = cards[lastCipher];
        cards[lastCipher] = cards[ratchet];
        cards[ratchet] = cards[lastPlain];
        cards[lastPlain] = cards[rotor];
        cards[rotor] = t;
        avalanche = static_cast<uint8_t>(avalanche + cards[t]);
        const uint8_t b = *data;
        lastCipher =
            b ^ cards[cards[static_cast<uint8_t>(cards[lastPlain] + cards[lastCipher] + cards[avalanche])]] ^
            cards[static_cast<uint8_t>(cards[ratchet] + cards[rotor])];
        lastPlain = b;
    }
    Rotor = rotor;
    Ratchet = ratchet;
    Avalanche = avalanche;
    LastPlain = lastPlain;
    LastCipher = lastCipher;
}

void THash_Sapphire320::Finish() {
    const int32_t size = DigestSize();
    uint8_t run[256];
    uint8_t x = static_cast<uint8_t>(size);
    for (int n = 255; n >= 0; --n) {
        x ^= static_cast<uint8_t>(n);
        run[255 - n] = x;
    }
    Absorb(run, sizeof run, 0);

    // The bit count is taken now, so it includes the 256 bytes just absorbed; the high four bytes
    // stay zero.
    uint8_t trailer[40] = {0x80, 0x02, 0x00, static_cast<uint8_t>(size), 1, 3, 5, 7, 11};
    store_le32(trailer + 9, BitCount32(ByteCount));
    for (int32_t i = 0; i < size; ++i) {
        Absorb(trailer + i, 1, 0);
        DigestBuffer[i] ^= LastCipher;
    }
}

}  // namespace quandrel
