// The multipliers of the carry-less folding of the CRCs. A CRC register is the message polynomial
// (times x^width for the reflected CRCs) modulo the CRC polynomial, and
//     A(x) * x^d + B(x)  ==  A_hi(x) * (x^(d+64) mod P) + A_lo(x) * (x^d mod P) + B(x)   (mod P)
// for a 128-bit lane A = A_hi * x^64 + A_lo lying d bits before B. Two carry-less multiplications
// therefore carry a lane d bits further without changing the final remainder.
#pragma once

#include <cstdint>

namespace quandrel {

// A CRC polynomial in forward order without its top term (bit i is x^i), and the bit order of
// its register.
struct CrcPolynomial {
    uint64_t Lower;
    unsigned Width;
    bool Reflected;
};

inline constexpr CrcPolynomial kCrc32Polynomial{0x04C11DB7, 32, true};
inline constexpr CrcPolynomial kCrc16StandardPolynomial{0x8005, 16, true};
inline constexpr CrcPolynomial kCrc16CcittPolynomial{0x1021, 16, false};

// x^n modulo the polynomial.
constexpr uint64_t XPowMod(unsigned n, const CrcPolynomial& p) {
    const uint64_t top = uint64_t{1} << (p.Width - 1);
    const uint64_t mask = (top << 1) - 1;
    uint64_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r = (r & top) ? ((r << 1) & mask) ^ p.Lower : (r << 1) & mask;
    }
    return r;
}

constexpr uint64_t Reverse64(uint64_t v) {
    uint64_t r = 0;
    for (int i = 0; i < 64; ++i) {
        r = (r << 1) | ((v >> i) & 1);
    }
    return r;
}

// The two multipliers that carry a lane `bits` bit positions further (bits >= 1): Lo multiplies
// the lane's low register half, Hi the high half.
struct FoldKey {
    uint64_t Lo;
    uint64_t Hi;
};

// Forward order: the register's low half holds x^0..x^63, so the halves take x^bits and
// x^(bits+64). Reflected order: the low half holds the high terms, bit-reversed; a carry-less
// product of two bit-reversed factors comes out one position short, which the exponents,
// reduced by one, make up for.
constexpr FoldKey MakeKey(unsigned bits, const CrcPolynomial& p) {
    if (p.Reflected) {
        return {Reverse64(XPowMod(bits + 63, p)), Reverse64(XPowMod(bits - 1, p))};
    }
    return {XPowMod(bits, p), XPowMod(bits + 64, p)};
}

}  // namespace quandrel
