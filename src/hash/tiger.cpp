#include "hash/tiger.h"

#include "hash/standard_digests.h"
#include "hash/tiger_tables.h"

namespace quandrel {

namespace {

inline uint64_t Register(const uint32_t* words) { return words[0] | static_cast<uint64_t>(words[1]) << 32; }

inline void StoreRegister(uint32_t* words, uint64_t value) {
    words[0] = static_cast<uint32_t>(value);
    words[1] = static_cast<uint32_t>(value >> 32);
}

// Byte k of v, counted from the least significant end.
template <int K>
inline size_t Byte(uint64_t v) {
    return static_cast<size_t>(v >> (8 * K)) & 0xFF;
}

// The rounds form one chain: the look-ups on the even bytes of r3 change r1, which is the next
// round's r3. The odd bytes only feed r2, needed two rounds later. The even look-ups are finished
// first, as a unit the compiler does not mix with the odd ones (the empty asm statement holds the
// sum), so that the processor, which runs the oldest ready instructions first, serves the chain
// before the side work.
template <uint64_t Mul>
inline void Round(uint64_t& r1, uint64_t& r2, uint64_t& r3, uint64_t x) {
    const auto& t1 = kTigerSBoxes[0];
    const auto& t2 = kTigerSBoxes[1];
    const auto& t3 = kTigerSBoxes[2];
    const auto& t4 = kTigerSBoxes[3];
    r3 ^= x;
    uint64_t even = t1[Byte<0>(r3)] ^ t2[Byte<2>(r3)] ^ t3[Byte<4>(r3)] ^ t4[Byte<6>(r3)];
    __asm__("" : "+r"(even));
    const uint64_t odd = t4[Byte<1>(r3)] ^ t3[Byte<3>(r3)] ^ t2[Byte<5>(r3)] ^ t1[Byte<7>(r3)];
    r1 -= even;
    r2 += odd;
    r2 *= Mul;
}

template <uint64_t Mul>
inline void Pass(uint64_t& a, uint64_t& b, uint64_t& c, const uint64_t (&x)[8]) {
    Round<Mul>(a, b, c, x[0]);
    Round<Mul>(b, c, a, x[1]);
    Round<Mul>(c, a, b, x[2]);
    Round<Mul>(a, b, c, x[3]);
    Round<Mul>(b, c, a, x[4]);
    Round<Mul>(c, a, b, x[5]);
    Round<Mul>(a, b, c, x[6]);
    Round<Mul>(b, c, a, x[7]);
}

// Copies bit 63 into the 23 vacated top bits.
inline uint64_t ShiftRightArithmetic23(uint64_t v) {
    return static_cast<uint64_t>(static_cast<int64_t>(v) >> 23);
}

// The published Tiger shifts in zeros.
inline uint64_t ShiftRightLogical23(uint64_t v) { return v >> 23; }

template <bool kArithmeticShift>
inline uint64_t ShiftRight23(uint64_t v) {
    return kArithmeticShift ? ShiftRightArithmetic23(v) : ShiftRightLogical23(v);
}

template <bool kArithmeticShift>
inline void KeySchedule(uint64_t (&x)[8]) {
    x[0] -= x[7] ^ 0xA5A5A5A5A5A5A5A5;
    x[1] ^= x[0];
    x[2] += x[1];
    x[3] -= x[2] ^ (~x[1] << 19);
    x[4] ^= x[3];
    x[5] += x[4];
    // THash_Tiger shifts arithmetically here and in the second one below, where the published
    // Tiger shifts in zeros: its digest departs whenever a shifted value has bit 63 set. Stored
    // Tiger checksums depend on it.
    x[6] -= x[5] ^ ShiftRight23<kArithmeticShift>(~x[4]);
    x[7] ^= x[6];
    x[0] += x[7];
    x[1] -= x[0] ^ (~x[7] << 19);
    x[2] ^= x[1];
    x[3] += x[2];
    x[4] -= x[3] ^ ShiftRight23<kArithmeticShift>(~x[2]);
    x[5] ^= x[4];
    x[6] += x[5];
    x[7] -= x[6] ^ 0x0123456789ABCDEF;
}

// Mixes count blocks into the registers a, b, c held in chainState words 1-6.
template <bool kArithmeticShift>
void CompressTiger(uint32_t* chainState, const uint8_t* blocks, size_t count, int32_t passCount) {
    uint64_t a = Register(chainState + 0), b = Register(chainState + 2), c = Register(chainState + 4);
    for (; count > 0; --count, blocks += THash_MD4::kBlockSize) {
        uint64_t x[8];
        for (int i = 0; i < 8; ++i) {
            x[i] = load_le64(blocks + 8 * i);
        }
        const uint64_t a0 = a, b0 = b, c0 = c;
        Pass<5>(a, b, c, x);
        KeySchedule<kArithmeticShift>(x);
        Pass<7>(c, a, b, x);
        KeySchedule<kArithmeticShift>(x);
        Pass<9>(b, c, a, x);
        // Further passes, each with the roles turned once more: (a, b, c) = (c, a, b). Three
        // turns restore them, so after the third pass the names hold their own registers again.
        for (int pass = 3; pass < passCount; ++pass) {
            KeySchedule<kArithmeticShift>(x);
            Pass<9>(a, b, c, x);
            const uint64_t previousA = a;
            a = c;
            c = b;
            b = previousA;
        }
        a ^= a0;
        b -= b0;
        c += c0;
    }
    StoreRegister(chainState + 0, a);
    StoreRegister(chainState + 2, b);
    StoreRegister(chainState + 4, c);
}

}  // namespace

void THash_Tiger::Reset() {
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
    if (PassCount < 3 || PassCount > 32) {
        PassCount = 3;
    }
    ByteCount = 0;
    StoreRegister(ChainState + 0, 0x0123456789ABCDEF);
    StoreRegister(ChainState + 2, 0xFEDCBA9876543210);
    StoreRegister(ChainState + 4, 0xF096A5B4C3B2E187);
}

void THash_Tiger::CompressBlocks(const uint8_t* blocks, size_t count) {
    CompressTiger<true>(ChainState, blocks, count, PassCount);
}

void THash_StandardTiger::CompressBlocks(const uint8_t* blocks, size_t count) {
    CompressTiger<false>(ChainState, blocks, count, PassCount);
}

void THash_Tiger::Finish() {
    PadFinalBlock(0x01);
    store_le64(BlockBuffer + 56, BitCountField());
    CompressFinalBlock();
}

}  // namespace quandrel
