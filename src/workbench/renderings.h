// The renderings in which a reference checksum may be given, and what their lengths rule out.
#pragma once

#include <cstdint>
#include <string_view>

#include "hash/formats.h"

namespace quandrel {

// The renderings a reference may take, in the order they are tried.
inline constexpr int32_t kReferenceFormats[] = {FormatCopy,   FormatHex, FormatHexLower,
                                                FormatMime64, FormatUU,  FormatXX};

// Whether some rendering of a digest of digestSize bytes is as long as the reference's
// Windows-1252 bytes: only then can the reference match it. Each rendering's length depends on
// the digest's size alone.
bool CouldRender(std::string_view referenceBytes, int32_t digestSize);

// Whether one of the renderings of the raw digest is the reference's Windows-1252 bytes.
bool RendersAs(const ByteString& digest, std::string_view referenceBytes);

}  // namespace quandrel
