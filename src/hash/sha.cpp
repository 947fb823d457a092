#include "hash/sha.h"

#include "hash/sha_paths.h"
#include "hash/sha_vector.h"

namespace quandrel {

namespace {

inline uint32_t Choose(uint32_t b, uint32_t c, uint32_t d) { return d ^ (b & (c ^ d)); }
inline uint32_t Parity(uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }
inline uint32_t Majority(uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (d & (b | c)); }

// The next schedule word, kept in a window of the last sixteen: W[t] replaces W[t - 16].
template <bool kRotate>
[[gnu::always_inline]] inline uint32_t Expand(uint32_t (&w)[16], int t) {
    const uint32_t v = w[(t - 3) & 15] ^ w[(t - 8) & 15] ^ w[(t - 14) & 15] ^ w[t & 15];
    w[t & 15] = kRotate ? rotl32(v, 1) : v;
    return w[t & 15];
}

// The portable path. One instantiation per schedule, so the choice is made once per call, not
// once per word.
template <bool kRotate>
void CompressSha(uint32_t* state, const uint8_t* blocks, size_t count) {
    uint32_t h0 = state[0], h1 = state[1], h2 = state[2], h3 = state[3], h4 = state[4];
    for (; count > 0; --count, blocks += THash_MD4::kBlockSize) {
        // The schedule is expanded step by step in a sixteen-word window rather than into an
        // 80-word array first: same words, and about twice as fast, because compilers
        // vectorise the array loop into stalled store-to-load forwarding.
        uint32_t w[16];
        for (int t = 0; t < 16; ++t) {
            w[t] = load_be32(blocks + 4 * t);
        }
        uint32_t a = h0, b = h1, c = h2, d = h3, e = h4;
        // Registers are renamed instead of moved: each step adds into the register that becomes
        // the new A, and the names come round again after five steps.
        // clang-format off
#define W(t) ((t) < 16 ? w[(t) & 15] : Expand<kRotate>(w, t))
#define STEP(f, k, a, b, c, d, e, t)              \
    e += rotl32(a, 5) + f(b, c, d) + W(t) + (k); \
    b = rotl32(b, 30)
#define FIVE(f, k, t)                 \
    STEP(f, k, a, b, c, d, e, t);     \
    STEP(f, k, e, a, b, c, d, t + 1); \
    STEP(f, k, d, e, a, b, c, t + 2); \
    STEP(f, k, c, d, e, a, b, t + 3); \
    STEP(f, k, b, c, d, e, a, t + 4)
        FIVE(Choose, 0x5A827999u, 0); FIVE(Choose, 0x5A827999u, 5);
        FIVE(Choose, 0x5A827999u, 10); FIVE(Choose, 0x5A827999u, 15);
        FIVE(Parity, 0x6ED9EBA1u, 20); FIVE(Parity, 0x6ED9EBA1u, 25);
        FIVE(Parity, 0x6ED9EBA1u, 30); FIVE(Parity, 0x6ED9EBA1u, 35);
        FIVE(Majority, 0x8F1BBCDCu, 40); FIVE(Majority, 0x8F1BBCDCu, 45);
        FIVE(Majority, 0x8F1BBCDCu, 50); FIVE(Majority, 0x8F1BBCDCu, 55);
        FIVE(Parity, 0xCA62C1D6u, 60); FIVE(Parity, 0xCA62C1D6u, 65);
        FIVE(Parity, 0xCA62C1D6u, 70); FIVE(Parity, 0xCA62C1D6u, 75);
#undef FIVE
#undef STEP
#undef W
        // clang-format on
        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
        h4 += e;
    }
    state[0] = h0;
    state[1] = h1;
    state[2] = h2;
    state[3] = h3;
    state[4] = h4;
}

#if defined(__x86_64__)
// The AVX2 path also takes ANDN from BMI1, which every processor with BMI2 has.
constexpr bool HasAvx2(const CpuFeatures& cpu) { return cpu.avx2 && cpu.bmi2; }
constexpr bool HasSsse3(const CpuFeatures& cpu) { return cpu.ssse3; }
constexpr bool HasShaInstructions(const CpuFeatures& cpu) { return cpu.sha && cpu.ssse3 && cpu.sse41; }
#endif

template <bool kRotate>
constexpr CpuPath<ShaCompress> kPaths[] = {
#if defined(__x86_64__)
    {"SHA instructions", HasShaInstructions, sha_vector::CompressShaNi<kRotate>},
    {"AVX2", HasAvx2, sha_vector::CompressAvx2<kRotate>},
    {"SSSE3", HasSsse3, sha_vector::CompressSsse3<kRotate>},
#endif
    {"portable", AnyCpu, CompressSha<kRotate>},
};

}  // namespace

std::span<const CpuPath<ShaCompress>> ShaPaths(bool rotateSchedule) {
    if (rotateSchedule) {
        return kPaths<true>;
    }
    return kPaths<false>;
}

void THash_SHA::CompressBlocks(const uint8_t* blocks, size_t count) {
    ChoosePath(ShaPaths(RotateSchedule))(ChainState, blocks, count);
}

void THash_SHA::Finish() {
    PadFinalBlock(0x80);
    // Most significant byte first; for SHA and SHA-1 bytes 56..59 stay zero (see BitCountField).
    store_be64(BlockBuffer + 56, BitCountField());
    CompressFinalBlock();
    for (size_t i = 0; i < 5; ++i) {
        ChainState[i] = byte_swap32(ChainState[i]);
    }
}

void THash_SHA1::Reset() {
    RotateSchedule = true;
    THash_MD4::Reset();
}

}  // namespace quandrel
