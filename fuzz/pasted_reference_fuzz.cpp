// Reading a reference as pasted never crashes and keeps what it promises: the value holds no white
// space, a prefix names a type, and a digest's hex with blanks, line breaks and flipped letters put
// in where the input says still matches that digest.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "workbench/pasted_reference.h"

using namespace quandrel;

namespace {

int TypeIndexOf(const std::string& name) {
    static const bool registered = (RegisterStandardFormats(), RegisterHashTypes(), true);
    (void)registered;
    const THashClass cls = FindHashTypeByAnyName(name);
    if (cls == nullptr) {
        return -1;
    }
    const auto& list = HashTypeList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Class == cls) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const PastedReference pasted = ReadPastedReference(input, TypeIndexOf);
    FUZZ_CHECK(pasted.Prefix.empty() == (pasted.PrefixType < 0));
    if (pasted.Value) {
        for (char c : *pasted.Value) {
            FUZZ_CHECK(!IsSpace(c));
        }
    }
    FUZZ_CHECK(!pasted.Differs || (pasted.Value && !pasted.Value->empty()));

    // The first bytes as a digest, the rest telling where to break its hex and which letters to flip.
    const size_t digestSize = std::min<size_t>(size, 16);
    if (digestSize == 0) {
        return 0;
    }
    const ByteString digest(input.substr(0, digestSize));
    const std::string hex = EncodeDigest(digest, FormatHex);
    std::string spread;
    for (size_t i = 0; i < hex.size(); ++i) {
        const unsigned char how = digestSize + i < size ? data[digestSize + i] : 0;
        char c = hex[i];
        if ((how & 1) != 0 && c >= 'A' && c <= 'F') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        spread += c;
        if ((how & 6) == 2) {
            spread += ' ';
        } else if ((how & 6) == 4) {
            spread += "\r\n";
        }
    }
    if (spread != hex && spread != EncodeDigest(digest, FormatHexLower)) {
        FUZZ_CHECK(RendersAsPasted(digest, ReadPastedReference(spread, TypeIndexOf)).has_value());
    }
    return 0;
}
