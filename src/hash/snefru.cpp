#include "hash/snefru.h"

#include <utility>

#include "hash/block_buffer.h"
#include "hash/snefru_tables.h"

namespace quandrel {

namespace {

// The compression is one long chain of dependent look-ups: the low byte of each word picks the
// entry XORed into the next word, whose low byte picks the next entry. The chain is kept down to
// one load and one XOR per step. A chain address points at a byte table holding the low bytes of
// the box entries: the byte loaded there is XORed into the address of the next step, formed in
// advance from the next word's low byte as it was before this step. The entry itself, which only
// goes into the words, is loaded beside it.
//
// The byte tables of one pass, 1280 bytes at a 256-byte boundary: the low bytes of the even and the
// odd box, then bytes 1, 2 and 3 of the odd box. A round ends with the odd box and a rotation of
// every word by 8, 16 or 24 bits, after which the low byte of word 0 is byte 1, 2 or 3 of what it
// was; those tables carry the chain across the rotation at the cost of an ordinary step.
struct PassBytes {
    uint8_t Low[2][256];
    uint8_t OddBytes[3][256];
};
static_assert(sizeof(PassBytes) % 256 == 0);

struct AllPassBytes {
    alignas(256) PassBytes Pass[THash_Snefru::kPasses];
};

const AllPassBytes& ByteTables() {
    static const AllPassBytes tables = [] {
        AllPassBytes t;
        for (int pass = 0; pass < THash_Snefru::kPasses; ++pass) {
            for (int i = 0; i < 256; ++i) {
                const uint32_t even = SnefruSboxes[2 * pass][i], odd = SnefruSboxes[2 * pass + 1][i];
                t.Pass[pass].Low[0][i] = static_cast<uint8_t>(even);
                t.Pass[pass].Low[1][i] = static_cast<uint8_t>(odd);
                for (int k = 1; k <= 3; ++k) {
                    t.Pass[pass].OddBytes[k - 1][i] = static_cast<uint8_t>(odd >> (8 * k));
                }
            }
        }
        return t;
    }();
    return tables;
}

using Words = uint32_t[16];

// Where a pass's tables are: the chain address of index x in box b (0 even, 1 odd) is
// Base + 256 * b + x, and the entry of the same box and index lies at 4 * address + EntryOffset
// (computed modulo 2^64).
struct PassPlace {
    uintptr_t Base;
    uintptr_t EntryOffset;
};

// Step I: word I's entry is XORed into words I - 1 and I + 1; returns the chain address of step
// I + 1 (within the round).
template <int I>
[[gnu::always_inline]] inline uintptr_t Step(Words& w, uintptr_t address, const PassPlace& place) {
    const uint32_t lowByte = *reinterpret_cast<const uint8_t*>(address);
    const uint32_t entry = *reinterpret_cast<const uint32_t*>(4 * address + place.EntryOffset);
    constexpr uintptr_t nextBox = ((I + 1) / 2) & 1;
    const uintptr_t next = (place.Base + 256 * nextBox + (w[I + 1] & 0xFF)) ^ lowByte;
    w[(I + 15) & 15] ^= entry;
    w[I + 1] ^= entry;
    return next;
}

template <int... I>
[[gnu::always_inline]] inline uintptr_t Steps(Words& w, uintptr_t address, const PassPlace& place,
                                              std::integer_sequence<int, I...>) {
    ((address = Step<I>(w, address, place)), ...);
    return address;
}

template <int... I>
[[gnu::always_inline]] inline void RotateAll(Words& w, int shift, std::integer_sequence<int, I...>) {
    ((w[I] = rotr32(w[I], shift)), ...);
}

// One round of 16 steps, then the rotation of every word by Shift. Returns the chain address of the
// first step of the following round, whose tables start at nextBase.
template <int Shift>
[[gnu::always_inline]] inline uintptr_t Round(Words& w, uintptr_t address, const PassPlace& place,
                                              uintptr_t nextBase) {
    address = Steps(w, address, place, std::make_integer_sequence<int, 15>{});
    // Step 15 uses the odd box; byte Shift / 8 of its entry is the low byte it leaves in word 0.
    const uint32_t entry = *reinterpret_cast<const uint32_t*>(4 * address + place.EntryOffset);
    const uint32_t shiftedByte = *reinterpret_cast<const uint8_t*>(address + 256 * (Shift / 8));
    const uintptr_t next = (nextBase + ((w[0] >> Shift) & 0xFF)) ^ shiftedByte;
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
    const uintptr_t first = reinterpret_cast<uintptr_t>(&ByteTables().Pass[0]);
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
        uintptr_t address = first + (w[0] & 0xFF);
        for (int32_t pass = 0; pass < passes; ++pass) {
            const uintptr_t base = first + sizeof(PassBytes) * pass;
            const PassPlace place = {base,
                                     reinterpret_cast<uintptr_t>(&SnefruSboxes[2 * pass][0]) - 4 * base};
            address = Round<16>(w, address, place, base);
            address = Round<8>(w, address, place, base);
            address = Round<16>(w, address, place, base);
            // The address for the next pass's tables; after the last pass it goes unused.
            address = Round<24>(w, address, place, base + sizeof(PassBytes));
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
