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

namespace {

// index = (index + card) mod 256, for an index below 256 held in a full register. On x86-64 this
// is one 8-bit addition with the card read from memory: the upper bits stay zero, so the sum
// serves as an index at once, without the zero extension a compiler inserts after wrapping. The
// step is one long chain of dependent card reads, and these additions sit on it.
[[gnu::always_inline]] inline void AddCard(size_t& index, const uint8_t& card) {
#if defined(__x86_64__)
    __asm__("addb %1, %b0" : "+r"(index) : "m"(card));
#else
    index = (index + card) & 0xFF;
#endif
}

// The card at index, zero-extended, read by a load of its own (not merged into an 8-bit operation
// that would need a zero extension afterwards).
[[gnu::always_inline]] inline size_t Card(const uint8_t* cards, size_t index) {
#if defined(__x86_64__)
    // Base plus index in the address: a load as fast as the simplest form, with no addition
    // before it on the chain.
    size_t card;
    __asm__("movzbl (%1,%2), %k0"
            : "=r"(card)
            : "r"(cards), "r"(index), "m"(*reinterpret_cast<const uint8_t(*)[256]>(cards)));
    return card;
#else
    return cards[index];
#endif
}

}  // namespace

void THash_Sapphire320::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    ByteCount = AddWrapping(ByteCount, length);
    // The indexes live in full-width locals below 256 for the whole run.
    uint8_t* const cards = Cards;
    size_t rotor = Rotor, ratchet = Ratchet, avalanche = Avalanche;
    size_t lastPlain = LastPlain, lastCipher = LastCipher;
    for (const uint8_t* end = data + length; data != end; ++data) {
        ratchet = (ratchet + cards[rotor]) & 0xFF;
        rotor = (rotor + 1) & 0xFF;
        // The four assignments run in this order even when indexes coincide.
        const size_t t = Card(cards, lastCipher);
        cards[lastCipher] = cards[ratchet];
        cards[ratchet] = cards[lastPlain];
        cards[lastPlain] = cards[rotor];
        cards[rotor] = static_cast<uint8_t>(t);
        AddCard(avalanche, cards[t]);
        size_t sum = (cards[lastPlain] + cards[lastCipher]) & 0xFF;
        AddCard(sum, cards[avalanche]);
        const size_t b = *data;
        // Cards[Rotor] is t now.
        size_t pair = t;
        AddCard(pair, cards[ratchet]);
        const size_t rest = b ^ cards[pair];
        lastCipher = Card(cards, Card(cards, sum)) ^ rest;
        lastPlain = b;
    }
    Rotor = static_cast<uint8_t>(rotor);
    Ratchet = static_cast<uint8_t>(ratchet);
    Avalanche = static_cast<uint8_t>(avalanche);
    LastPlain = static_cast<uint8_t>(lastPlain);
    LastCipher = static_cast<uint8_t>(lastCipher);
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
