/*
 * Both checks try each entry of kReferenceFormats through EncodeDigest and stop at the first hit,
 * one comparing lengths, the other bytes.
 */
#include "workbench/renderings.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace quandrel {

bool CouldRender(std::string_view referenceBytes, int32_t digestSize) {
    // digestSize must not be negative, as the cast would make it a huge length.
    const ByteString zeros(static_cast<size_t>(digestSize), '\0');
    return std::any_of(std::begin(kReferenceFormats), std::end(kReferenceFormats), [&](int32_t formatId) {
        return EncodeDigest(zeros, formatId).size() == referenceBytes.size();
    });
}

bool RendersAs(const ByteString& digest, std::string_view referenceBytes) {
    return std::any_of(std::begin(kReferenceFormats), std::end(kReferenceFormats),
                       [&](int32_t formatId) { return EncodeDigest(digest, formatId) == referenceBytes; });
}

}  // namespace quandrel
