#include "sums/list_types.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hash/hash_types.h"
#include "hash/sized_types.h"

namespace quandrel::sums {

namespace {

// The tags that BSD-style lines carry, as the other checksum programs write them, where they differ
// from the class names. Reading a tag goes through the registry's short names, which know them all.
struct BsdTagRow {
    const char* Name;
    const char* ClassSuffix;
};
constexpr BsdTagRow kBsdTags[] = {
    {"MD4", "StandardMD4"},
    {"MD5", "StandardMD5"},
    {"SHA1", "StandardSHA1"},
    {"RIPEMD128", "StandardRipeMD128"},
    {"RIPEMD160", "StandardRipeMD160"},
    {"RIPEMD256", "StandardRipeMD256"},
    {"RIPEMD320", "StandardRipeMD320"},
    {"TIGER", "StandardTiger"},
    // The tags above mean the published algorithms, as every other program writes them; the twins
    // among the first 28 are tagged with their class names, which no other program writes and
    // which read back through the class-name lookup.
    {"THash_MD4", "MD4"},
    {"THash_MD5", "MD5"},
    {"THash_SHA1", "SHA1"},
    {"THash_RipeMD128", "RipeMD128"},
    {"THash_RipeMD160", "RipeMD160"},
    {"THash_RipeMD256", "RipeMD256"},
    {"THash_RipeMD320", "RipeMD320"},
    {"THash_Tiger", "Tiger"},
    {"CRC32", "CRC32"},
    {"BLAKE2b", "BLAKE2b512"},
    {"BLAKE2s", "BLAKE2s256"},
    {"BLAKE3", "BLAKE3"},
    {"XXH64", "XXH64"},
    {"XXH3", "XXH3_64"},
    {"XXH128", "XXH3_128"},
    {"SHA3-224", "SHA3_224"},
    {"SHA3-256", "SHA3_256"},
    {"SHA3-384", "SHA3_384"},
    {"SHA3-512", "SHA3_512"},
    {"SHA512-224", "SHA512_224"},
    {"SHA512-256", "SHA512_256"},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return lower;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "BLAKE2b-256", "BLAKE3-512": a family and a length in bits, as b2sum's tags write it.
THashClass SizedTypeOfTag(std::string_view name) {
    const size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || dash + 1 == name.size() || name.size() - dash > 6) {
        return nullptr;
    }
    int32_t bits = 0;
    for (char c : name.substr(dash + 1)) {
        if (c < '0' || c > '9') {
            return nullptr;
        }
        bits = bits * 10 + (c - '0');
    }
    THashClass family = FindHashTypeByAnyName(name.substr(0, dash));
    if (family == nullptr || bits % 8 != 0) {
        return nullptr;
    }
    return SizedVariant(family, bits / 8);
}

}  // namespace

THashClass ClassOfTypeName(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    // An SFV list holds CRC-32s.
    if (SameIgnoringCase(name, "sfv")) {
        return FindHashTypeByAnyName("CRC32");
    }
    if (THashClass cls = FindHashTypeByAnyName(name)) {
        return cls;
    }
    if (THashClass cls = SizedTypeOfTag(name)) {
        return cls;
    }
    // Every tag that BsdTag writes reads back as its type, also where no short name matches it.
    // The tags are made once: a hostile list may hold millions of lines with unknown tags.
    static const std::vector<std::pair<std::string, THashClass>> written = [] {
        std::vector<std::pair<std::string, THashClass>> tags;
        for (const HashTypeEntry& entry : HashTypeList()) {
            tags.emplace_back(BsdTag(entry.Class), entry.Class);
        }
        return tags;
    }();
    for (const auto& [tag, cls] : written) {
        if (SameIgnoringCase(tag, name)) {
            return cls;
        }
    }
    return nullptr;
}

std::string BsdTag(THashClass cls) {
    const std::string suffix = ClassNameSuffix(cls);
    for (const BsdTagRow& row : kBsdTags) {
        if (suffix == row.ClassSuffix) {
            return row.Name;
        }
    }
    return suffix;
}

ListNameHint HintOfListName(std::string_view path) {
    std::string name = Lower(path.substr(path.find_last_of('/') + 1));
    for (const char* wrapper : {".txt", ".asc"}) {
        if (EndsWith(name, wrapper)) {
            name.resize(name.size() - std::strlen(wrapper));
        }
    }
    // "x.md5", "x.sha256sum": the extension names the type; "SHA256SUMS", "md5sum.txt": the type
    // stands before "sums" or "sum". A plain name ("tiger.txt") says nothing.
    std::string_view type = name;
    const size_t dot = type.find_last_of('.');
    const bool extension = dot != std::string_view::npos;
    if (extension) {
        type.remove_prefix(dot + 1);
    }
    bool summed = false;
    for (const char* suffix : {"sums", "sum"}) {
        if (!summed && EndsWith(type, suffix) && type.size() > std::strlen(suffix)) {
            type.remove_suffix(std::strlen(suffix));
            summed = true;
        }
    }
    if (!extension && !summed) {
        return {};
    }
    ListNameHint hint;
    hint.Sfv = type == "sfv";
    hint.Class = ClassOfTypeName(type);
    // "x.tar.gz.sha256" may hold the checksum of "x.tar.gz" alone ("x.sha256.txt" is no sidecar).
    const std::string_view base = path.substr(path.find_last_of('/') + 1);
    if (extension && !summed && hint.Class != nullptr && dot > 0 && name.size() == base.size()) {
        hint.SidecarOf = std::string(base.substr(0, dot));
    }
    return hint;
}

bool WrittenAsNumber(THashClass cls) { return std::strcmp(cls->ClassName, "THash_CRC32") == 0; }

std::string ListHex(THashClass cls, std::string_view digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string bytes(digest);
    if (WrittenAsNumber(cls)) {
        std::reverse(bytes.begin(), bytes.end());
    }
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

std::string DigestOfListHex(THashClass cls, std::string_view hex) {
    if (hex.size() != static_cast<size_t>(cls->DigestSize) * 2) {
        return {};
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return {};
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    if (WrittenAsNumber(cls)) {
        std::reverse(bytes.begin(), bytes.end());
    }
    return bytes;
}

}  // namespace quandrel::sums
