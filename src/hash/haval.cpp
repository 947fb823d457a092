#include "hash/haval.h"

#include <algorithm>
#include <utility>

#include "hash/block_buffer.h"
#include "hash/haval_paths.h"
#include "hash/haval_tables.h"
#include "hash/thread_seconds.h"

namespace quandrel {

namespace {

// Step Step of pass Pass out of Passes. Register x_k of the step is t[(k - Step) mod 8]: the roles
// shift by one place per step, so x7 (the register replaced) walks H8, H7, ..., H1, H8, ...
// Everything but the register values is settled at compile time.
template <int Passes, int Pass, int Step>
[[gnu::always_inline]] inline void HavalStep(uint32_t (&t)[8], const uint32_t (&w)[32]) {
    constexpr auto x = [](int k) { return (k - Step) & 7; };
    constexpr const uint8_t(&phi)[7] = kHavalPhi[Passes - 3][Pass - 1];
    const uint32_t f = HavalF<Pass>(t[x(phi[0])], t[x(phi[1])], t[x(phi[2])], t[x(phi[3])], t[x(phi[4])],
                                    t[x(phi[5])], t[x(phi[6])]);
    uint32_t word;
    if constexpr (Pass == 1) {
        word = w[Step];
    } else {
        word = w[kHavalWordOrder[Pass - 2][Step]] + kHavalConstants[Pass - 2][Step];
    }
    t[x(7)] = rotr32(f, 7) + rotr32(t[x(7)], 11) + word;
}

template <int Passes, int Pass, int... Step>
[[gnu::always_inline]] inline void HavalPass(uint32_t (&t)[8], const uint32_t (&w)[32],
                                             std::integer_sequence<int, Step...>) {
    (HavalStep<Passes, Pass, Step>(t, w), ...);
}

// Passes 1..Passes, 32 steps each, unrolled.
template <int Passes, int... Pass>
[[gnu::always_inline]] inline void HavalPasses(uint32_t (&t)[8], const uint32_t (&w)[32],
                                               std::integer_sequence<int, Pass...>) {
    (HavalPass<Passes, Pass + 1>(t, w, std::make_integer_sequence<int, 32>{}), ...);
}

// The compression routine of Passes passes, straight-line with the registers in locals.
template <int Passes>
[[gnu::always_inline]] inline void HavalCompressBlocks(uint32_t* chainState, const uint8_t* blocks,
                                                       size_t count) {
    uint32_t h[8];
    for (int i = 0; i < 8; ++i) {
        h[i] = chainState[i];
    }
    for (; count > 0; --count, blocks += THash_Haval256::kBlockSize) {
        uint32_t w[32];
        for (int i = 0; i < 32; ++i) {
            w[i] = load_le32(blocks + 4 * i);
        }
        uint32_t t[8];
        for (int i = 0; i < 8; ++i) {
            t[i] = h[i];
        }
        HavalPasses<Passes>(t, w, std::make_integer_sequence<int, Passes>{});
        for (int i = 0; i < 8; ++i) {
            h[i] += t[i];
        }
    }
    for (int i = 0; i < 8; ++i) {
        chainState[i] = h[i];
    }
}

template <int Passes>
void HavalCompress(uint32_t* chainState, const uint8_t* blocks, size_t count) {
    HavalCompressBlocks<Passes>(chainState, blocks, count);
}

#if defined(__x86_64__)
// The same code with BMI1 and BMI2: ANDN takes x & ~y in one instruction and RORX rotates into
// another register, which spares the copies of registers that the steps would otherwise make.
template <int Passes>
__attribute__((target("bmi,bmi2"))) void HavalCompressBmi2(uint32_t* chainState, const uint8_t* blocks,
                                                           size_t count) {
    HavalCompressBlocks<Passes>(chainState, blocks, count);
}
#endif

constexpr CpuPath<HavalRoutines> kPaths[] = {
#if defined(__x86_64__)
    {"AVX-512",
     [](const CpuFeatures& cpu) { return cpu.avx512; },
     {HavalCompressAvx512<3>, HavalCompressAvx512<4>, HavalCompressAvx512<5>}},
    {"BMI2",
     [](const CpuFeatures& cpu) { return cpu.bmi2; },
     {HavalCompressBmi2<3>, HavalCompressBmi2<4>, HavalCompressBmi2<5>}},
#endif
    {"portable", AnyCpu, {HavalCompress<3>, HavalCompress<4>, HavalCompress<5>}},
};

// Folds the eight chaining words into the first digestBits / 32 words. H5..H8 are read as they
// left the compression.
void Fold(uint32_t (&h)[8], int32_t digestBits) {
    const uint32_t h5 = h[4], h6 = h[5], h7 = h[6], h8 = h[7];
    switch (digestBits) {
        case 128:
            h[0] += rotr32((h8 & 0x000000FF) | (h7 & 0xFF000000) | (h6 & 0x00FF0000) | (h5 & 0x0000FF00), 8);
            h[1] += rotr32((h8 & 0x0000FF00) | (h7 & 0x000000FF) | (h6 & 0xFF000000) | (h5 & 0x00FF0000), 16);
            h[2] += rotr32((h8 & 0x00FF0000) | (h7 & 0x0000FF00) | (h6 & 0x000000FF) | (h5 & 0xFF000000), 24);
            h[3] += (h8 & 0xFF000000) | (h7 & 0x00FF0000) | (h6 & 0x0000FF00) | (h5 & 0x000000FF);
            break;
        case 160:
            h[0] += rotr32((h8 & 0x0000003F) | (h7 & 0xFE000000) | (h6 & 0x01F80000), 19);
            h[1] += rotr32((h8 & 0x00000FC0) | (h7 & 0x0000003F) | (h6 & 0xFE000000), 25);
            h[2] += (h8 & 0x0007F000) | (h7 & 0x00000FC0) | (h6 & 0x0000003F);
            h[3] += ((h8 & 0x01F80000) | (h7 & 0x0007F000) | (h6 & 0x00000FC0)) >> 6;
            // H8 is masked with 0x6E000000 here, not with the 0xFE000000 of the published folding:
            // bits 28 and 31 of H8 never reach this digest. Stored Haval-160 checksums carry it.
            h[4] += ((h8 & 0x6E000000) | (h7 & 0x01F80000) | (h6 & 0x0007F000)) >> 12;
            break;
        case 192:
            // H8 is masked with 0x0000003F here, not with the 0x0000001F of the published folding:
            // bit 5 of H8 is added into H1 as well as into H2. Stored Haval-192 checksums carry it.
            h[0] += rotr32((h8 & 0x0000003F) | (h7 & 0xFC000000), 26);
            h[1] += (h8 & 0x000003E0) | (h7 & 0x0000001F);
            h[2] += ((h8 & 0x0000FC00) | (h7 & 0x000003E0)) >> 5;
            h[3] += ((h8 & 0x001F0000) | (h7 & 0x0000FC00)) >> 10;
            h[4] += ((h8 & 0x03E00000) | (h7 & 0x001F0000)) >> 16;
            h[5] += ((h8 & 0xFC000000) | (h7 & 0x03E00000)) >> 21;
            break;
        case 224:
            h[0] += (h8 >> 27) & 0x1F;
            h[1] += (h8 >> 22) & 0x1F;
            h[2] += (h8 >> 18) & 0x0F;
            h[3] += (h8 >> 13) & 0x1F;
            h[4] += (h8 >> 9) & 0x0F;
            h[5] += (h8 >> 4) & 0x1F;
            h[6] += h8 & 0x0F;
            break;
        default:  // 256: the eight words are the digest
            break;
    }
}

}  // namespace

std::span<const CpuPath<HavalRoutines>> HavalPaths() { return kPaths; }

namespace {

// The processor time the path takes for a few blocks with each pass count, the best of a few runs
// after one that warms its code.
double TimeOf(const HavalRoutines& routines) {
    constexpr size_t kBlocks = 128;
    alignas(64) static uint8_t blocks[kBlocks * 128];
    for (size_t i = 0; i < sizeof blocks; ++i) {
        blocks[i] = static_cast<uint8_t>(i * 167 + 13);
    }
    double total = 0;
    for (const THash_Haval256::TCompressRoutine routine : routines) {
        uint32_t state[8] = {};
        double best = 1e9;
        for (int run = 0; run < 4; ++run) {
            const double began = ThreadSeconds();
            routine(state, blocks, kBlocks);
            if (run > 0) {
                best = std::min(best, ThreadSeconds() - began);
            }
        }
        total += best;
    }
    return total;
}

struct Measured {
    const CpuPath<HavalRoutines>* Path = nullptr;
    MeasuredPathChoice Choice;
};

const Measured& Measurement() {
    static const Measured measured = [] {
        Measured m;
        double fastest = 0;
        double beaten = 0;
        for (const CpuPath<HavalRoutines>& path : kPaths) {
            if (!path.Usable(DetectedCpu())) {
                continue;
            }
            const double seconds = TimeOf(path.Run);
            if (m.Path == nullptr || seconds < fastest) {
                if (m.Path != nullptr) {
                    m.Choice.Beaten = m.Path->Name;
                    beaten = fastest;
                }
                m.Path = &path;
                fastest = seconds;
            } else if (m.Choice.Beaten == nullptr || seconds < beaten) {
                m.Choice.Beaten = path.Name;
                beaten = seconds;
            }
        }
        m.Choice.Chosen = m.Path->Name;
        m.Choice.TimesFaster = m.Choice.Beaten != nullptr ? beaten / std::max(fastest, 1e-12) : 1;
        return m;
    }();
    return measured;
}

}  // namespace

const HavalRoutines& HavalRoutinesInUse() {
    const CpuPath<HavalRoutines>& measured = *Measurement().Path;
    return measured.Usable(Cpu()) ? measured.Run : ChoosePath(HavalPaths());
}

const MeasuredPathChoice& HavalPathChoice() { return Measurement().Choice; }

void THash_Haval256::Reset() {
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
    if (PassCount < 3 || PassCount > 5) {
        const int32_t size = DigestSize();
        PassCount = size <= 20 ? 3 : size <= 28 ? 4 : 5;
    }
    CompressRoutine = HavalRoutinesInUse()[PassCount - 3];
    ByteCount = 0;
    // The first eight 32-bit words of the fractional part of pi.
    static constexpr uint32_t kInitial[kChainWords] = {0x243F6A88, 0x85A308D3, 0x13198A2E, 0x03707344,
                                                       0xA4093822, 0x299F31D0, 0x082EFA98, 0xEC4E6C89};
    std::memcpy(ChainState, kInitial, sizeof ChainState);
}

void THash_Haval256::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    BufferBlocks(ByteCount, BlockBuffer, data, length,
                 [this](const uint8_t* blocks, size_t count) { CompressRoutine(ChainState, blocks, count); });
}

void THash_Haval256::Finish() {
    const int32_t digestBits = DigestSize() * 8;
    size_t i = BufferedBytes<kBlockSize>(ByteCount);
    BlockBuffer[i++] = 0x01;
    if (i > 118) {
        std::memset(BlockBuffer + i, 0, kBlockSize - i);
        CompressRoutine(ChainState, BlockBuffer, 1);
        i = 0;
    }
    std::memset(BlockBuffer + i, 0, 118 - i);
    // Version 1 in bits 0-2, the pass count in bits 3-5, the digest bits modulo 4 in bits 6-7.
    BlockBuffer[118] = static_cast<uint8_t>(((digestBits & 3) << 6) | ((PassCount & 7) << 3) | 1);
    BlockBuffer[119] = static_cast<uint8_t>(digestBits >> 2);
    // The bit count as a signed 32-bit value widened with its sign: from 256 MiB of input on the
    // upper half is 0xFFFFFFFF where the published HAVAL has 0. Stored checksums depend on it.
    store_le64(BlockBuffer + 120, SignWidenedBitCount(ByteCount));
    CompressRoutine(ChainState, BlockBuffer, 1);
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
    Fold(ChainState, digestBits);
}

}  // namespace quandrel