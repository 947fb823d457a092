// BLAKE2b and BLAKE3 with an output length of their own, as `b2sum -l BITS` and `b3sum -l BYTES`
// write them. These types stand beside the type list, not in it: a class per length, made once
// for the whole program. The default lengths are the listed types themselves.
//
//   THashClass b2 = SizedVariant(&ClassOf<THash_BLAKE2b512>(), 32);   // BLAKE2b-256
//   b2->HashText("abc", FormatHex);  // "BDDD813C634239723171EF3FEE98579B94964E3BB1CB3E427262C8C068D52319"
#pragma once

#include <cstdint>

#include "hash/hash.h"

namespace quandrel {

constexpr int32_t kMaxBlake2bBytes = 64;
constexpr int32_t kMaxBlake3Bytes = 1024;

// The type of cls's family (BLAKE2b or BLAKE3) with a digest of `bytes` bytes: cls's own listed
// type at its default length; null when cls has no such family or the length is out of range.
THashClass SizedVariant(THashClass cls, int32_t bytes);
// Whether cls is BLAKE2b or BLAKE3 at any length.
bool IsBlake2bFamily(THashClass cls);
bool IsBlake3Family(THashClass cls);

}  // namespace quandrel
