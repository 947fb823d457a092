// XXH64, XXH3-64 and XXH3-128, computed by libxxhash. The digest is the hash value most significant
// byte first, as xxhsum prints it. The library's state stays inside xxhash_digests.cpp.
//
//   ClassOf<THash_XXH64>().HashText("abc", FormatHexLower);  // "44bc2cf5ad770999"
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "hash/cpu_paths.h"
#include "hash/hash.h"

namespace quandrel {

// XXH3's absorbing of input into its state (the library's XXH3_state_t), one entry for each
// instruction set, fastest first.
using Xxh3Update = void (*)(void* state, const uint8_t* data, size_t length);
std::span<const CpuPath<Xxh3Update>> Xxh3Paths();

enum class XxHashVariant { Xxh64, Xxh3_64, Xxh3_128 };

class TXxHash : public THash {
public:
    ~TXxHash() override;
    void Reset() override;
    void Finish() override;
    const uint8_t* DigestBytes() const override { return m_digest.data(); }

    static constexpr bool kTakesWholeChunks = true;

protected:
    explicit TXxHash(XxHashVariant variant);
    void Absorb(const uint8_t* data, int32_t length, uint8_t following) override;

private:
    struct State;
    const XxHashVariant m_variant;
    std::unique_ptr<State> m_state;
    std::array<uint8_t, 16> m_digest{};
};

class THash_XXH64 final : public TXxHash {
    QUANDREL_HASH_TYPE(THash_XXH64, 8)
public:
    THash_XXH64() : TXxHash(XxHashVariant::Xxh64) {}
};

class THash_XXH3_64 final : public TXxHash {
    QUANDREL_HASH_TYPE(THash_XXH3_64, 8)
public:
    THash_XXH3_64() : TXxHash(XxHashVariant::Xxh3_64) {}
};

class THash_XXH3_128 final : public TXxHash {
    QUANDREL_HASH_TYPE(THash_XXH3_128, 16)
public:
    THash_XXH3_128() : TXxHash(XxHashVariant::Xxh3_128) {}
};

}  // namespace quandrel
