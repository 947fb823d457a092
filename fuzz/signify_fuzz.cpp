// The signify and minisign readers on arbitrary bytes: never crash; what they accept has the
// sizes and tags of its format, an embedded text is the end of the file, and Base64 is strict
// enough that every accepted text is the one encoding of its bytes.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "signatures/key_files.h"

using namespace quandrel::signatures;

namespace {

std::string Encode(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (size_t j = 0; j < 3; ++j) {
            group = group << 8 | (j < n ? static_cast<uint8_t>(bytes[i + j]) : 0);
        }
        for (size_t j = 0; j < 4; ++j) {
            out += j <= n ? kAlphabet[group >> (18 - 6 * j) & 63] : '=';
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    if (const auto decoded = DecodeBase64(file)) {
        FUZZ_CHECK(Encode(*decoded) == file);
    }
    if (const auto key = ReadPublicKey(file)) {
        FUZZ_CHECK(LooksLikeKeyFile(file));
        FUZZ_CHECK(KeyNumberText(key->Number).size() == 16);
    }
    if (const auto signature = ReadSignifySignature(file)) {
        FUZZ_CHECK(LooksLikeKeyFile(file));
        const std::string_view embedded = signature->Embedded;
        FUZZ_CHECK(embedded.size() <= size &&
                   (embedded.empty() || embedded.data() + embedded.size() == file.data() + size));
    }
    if (const auto signature = ReadMinisignSignature(file)) {
        FUZZ_CHECK(LooksLikeKeyFile(file));
        FUZZ_CHECK(file.find("\ntrusted comment: " + signature->TrustedComment) != std::string::npos);
    }
    return 0;
}
