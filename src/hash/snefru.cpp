#include "hash/snefru.h"

#include <utility>

#include "hash/block_buffer.h"
#include "hash/snefru_tables.h"

namespace quandrel {

namespace {

// The compression is one long chain of dependent look-ups: the low byte of each word picks the
// entry XORed into the next word, whose low byte picks the next entry. The chain is kept down to
// one load and one XOR per step: each step loads, beside the entry itself, twice the entry's low
// byte from a table of its own, and XORs it into the address of the next step's entry, formed in
// advance from the next word's low byte as it was before this step.
//
// The tables of one pass, 3072 bytes at a 512-byte boundary: the doubled low bytes of the even and
// the odd box at offsets 0 and 512, the boxes themselves at 1024 and 2048. A chain address is
// base + 512 * box + 2 * index; the entry it stands for lies at 2 * address - base + 1024.
struct PassTables {
    uint16_t LowBytes[2][256];
    uint32_t Boxes[2][256];
};
static_assert(sizeof(PassTables) == 3072 && 3072 % 512 == 0);

struct AllPassTables {
    alignas(512) PassTables Pass[THash_Snefru::kPasses];
};

const AllPassTables& Tables() {
    static const AllPassTables* const tables = [] {
        static AllPassTables t;
        for (int pass = 0; pass < THash_Snefru::kPasses; ++pass) {
            for (int box = 0; box < 2; ++box) {
                for (int i = 0; i < 256; ++i) {
                    const uint32_t entry = SnefruSboxes[2 * pass + box][i];
                    t.Pass[pass].Boxes[box][i] = entry;
                    t.Pass[pass].LowBytes[box][i] = static_cast<uint16_t>(2 * (entry & 0xFF));
                }
            }
        }
        return &t;
    }();
    return *tables;
}

using Words = uint32_t[16];

// Step I: word I's entry is XORed into words I - 1 and I + 1; returns the chain address of step
// I + 1 (within the round).
template <int I>
[[gnu::always_inline]] inline uintptr_t Step(Words& w, uintptr_t address, uintptr_t base) {
    const uint32_t lowBytes = *reinterpret_cast<const uint16_t*>(address);
    const uint32_t entry = *reinterpret_cast<const uint32_t*>(2 * address - base + 1024);
    constexpr uintptr_t nextBox = ((I + 1) / 2) & 1;
    const uintptr_t next = (base + 512 * nextBox + 2 * uintptr_t{w[I + 1] & 0xFF}) ^ lowBytes;
    w[(I + 15) & 15] ^= entry;
    w[I + 1] ^= entry;
    return next;
}

template <int... I>
[[gnu::always_inline]] inline uintptr_t Steps(Words& w, uintptr_t address, uintptr_t base,
                                              std::integer_sequence<int, I...>) {
    ((address = Step<I>(w, address, base)), ...);
    return address;
}

template <int... I>
[[gnu::always_inline]] inline void RotateAll(Words& w, int shift, std::integer_sequence<int, I...>) {
    ((w[I] = rotr32(w[I], shift)), ...);
}

// One round of 16 steps, then the rotation of every word by Shift. Returns the chain address of the
// first step of the following round, whose tables start at nextBase: the low byte of word 0 after
// the rotation is byte Shift / 8 of word 0 before it, so it is read straight from the last entry.
template <int Shift>
[[gnu::always_inline]] inline uintptr_t Round(Words& w, uintptr_t address, uintptr_t base,
                                              uintptr_t nextBase) {
    address = Steps(w, address, base, std::make_integer_sequence<int, 15>{});
    const uintptr_t entryAddress = 2 * address - base + 1024;
    const uint32_t entry = *reinterpret_cast<const uint32_t*>(entryAddress);
    const uint32_t shiftedByte = *reinterpret_cast<const uint8_t*>(entryAddress + Shift / 8);
    const uintptr_t next = nextBase + 2 * uintptr_t{((w[0] >> Shift) & 0xFF) ^ shiftedByte};
    w[14] ^= entry;
    w[0] ^= entry;
    RotateAll(w, Shift, std::make_integer_sequence<int, 16>{});
    return next;
}

}  // namespace

void THash_Snefru::Reset() {
    // The chaining value starts as zero.
    SecureWipe(WorkBlock, sizeof WorkBlock);
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
    PassCount = kPasses;
    ByteCount = 0;
}

void THash_Snefru::Absorb(const uint8_t* data, int32_t length, uint8_t /*following*/) {
    BufferBlocks(ByteCount, BlockBuffer, data, length,
                 [this](const uint8_t* blocks, size_t count) { CompressBlocks(blocks, count); });
}

void THash_Snefru::Finish() {
    size_t r = BufferedBytes<kBlockSize>(ByteCount);
    // No padding marker: the tail is zero-filled, and the length shares its block when it fits.
    if (r >= kBlockSize - 8) {
        std::memset(BlockBuffer + r, 0, kBlockSize - r);
        CompressBlocks(BlockBuffer, 1);
        r = 0;
    }
    std::memset(BlockBuffer + r, 0, kBlockSize - r);
    // The bit count as a signed 32-bit value widened to 64 bits, least significant byte first: from
    // 256 MiB on its upper half is all ones. Stored checksums depend on it.
    store_le64(BlockBuffer + kBlockSize - 8, SignWidenedBitCount(ByteCount));
    CompressBlocks(BlockBuffer, 1);
    SecureWipe(BlockBuffer, sizeof BlockBuffer);
}

void THash_Snefru::CompressBlocks(const uint8_t* blocks, size_t count) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(&Tables().Pass[0]);
    const int32_t passes = PassCount < kPasses ? PassCount : kPasses;
    Words w;
    for (int i = 0; i < 8; ++i) {
        w[i] = WorkBlock[i];
    }
    for (; count > 0; --count, blocks += kBlockSize) {
        // Words are read least significant byte first (published Snefru reads them the other way).
        for (int i = 8; i < 16; ++i) {
            w[i] = load_le32(blocks + 4 * (i - 8));
        }
        // Word i's low byte picks an entry of box 2p (i div 2 even) or 2p + 1 (odd) that is XORed
        // into both neighbours; each step sees the changes of the steps before.
        uintptr_t address = first + 2 * uintptr_t{w[0] & 0xFF};
        for (int32_t pass = 0; pass < passes; ++pass) {
            const uintptr_t base = first + sizeof(PassTables) * pass;
            address = Round<16>(w, address, base, base);
            address = Round<8>(w, address, base, base);
            address = Round<16>(w, address, base, base);
            // The address for the next pass's tables; after the last pass it goes unused.
            address = Round<24>(w, address, base, base + sizeof(PassTables));
        }
        // The new chaining value is word i XOR word 15 - i of the mixed block; published Snefru
        // folds into the words from before the passes instead.
        for (int i = 0; i < 8; ++i) {
            w[i] ^= w[15 - i];
        }
    }
    for (int i = 0; i < 16; ++i) {
        WorkBlock[i] = w[i];
    }
}

}  // namespace quandrel
