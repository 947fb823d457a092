// DecodeDigest in all six formats never crashes, and Decode(Encode(x)) gives x.
#include <string>

#include "fuzz_check.h"
#include "hash/formats.h"

using namespace quandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int32_t kFormats[] = {FormatCopy,   FormatHex, FormatHexLower,
                                       FormatMime64, FormatUU,  FormatXX};
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (int32_t format : kFormats) {
        try {
            // Arbitrary bytes may be rejected, but only with EStringFormat; another exception type
            // escapes and ends the run.
            DecodeDigest(input, format);
        } catch (const EStringFormat&) {
        }
        // The same bytes now serve as a raw digest, of whatever length, empty included; here even
        // EStringFormat is a finding.
        const std::string encoded = EncodeDigest(input, format);
        FUZZ_CHECK(DecodeDigest(encoded, format) == input);
    }
    return 0;
}
