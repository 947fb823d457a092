// The checksum types as sums lists name them: the tag of a BSD-style line, the name given to -a,
// the type a list's own name implies, and how a digest is written in a list.
#pragma once

#include <string>
#include <string_view>

#include "hash/hash.h"

namespace quandrel::sums {

// The type a name stands for: a BSD tag or short name (SHA256, md5, b3, crc32, ...), a display
// name or a class name; null when none.
THashClass ClassOfTypeName(std::string_view name);
// The tag a BSD-style line writes for the type (MD5, SHA1, SHA256, BLAKE2b, CRC32, ...).
std::string BsdTag(THashClass cls);

// What a list's file name says about it: the type of its checksums (null when the name says
// nothing) and whether it is an SFV list ("NAME CRC32" lines, ";" comments).
struct ListNameHint {
    THashClass Class = nullptr;
    bool Sfv = false;
    // The file a checksum alone in the list belongs to, beside it: the list's name without its
    // type extension ("x.tar.gz" for "x.tar.gz.sha256"); empty where the name has no such extension.
    std::string SidecarOf;
};
ListNameHint HintOfListName(std::string_view path);

// Whether lists, archivers and other tools write the type's digest as a number, most significant
// byte first, where the engine keeps its bytes least significant first (CRC-32).
bool WrittenAsNumber(THashClass cls);

// The digest as lists write it: lower-case hex of its bytes, CRC-32 as its value with the most
// significant byte first.
std::string ListHex(THashClass cls, std::string_view digest);
// The digest bytes a list's hex stands for (in the engine's byte order); empty when the text is
// not hex of the type's digest size.
std::string DigestOfListHex(THashClass cls, std::string_view hex);

}  // namespace quandrel::sums
