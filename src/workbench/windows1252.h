// The one converter between the program's UTF-8 texts and the Windows-1252 bytes of checksum
// files, the configuration, the error log and hashed texts. The five bytes Windows-1252 leaves
// undefined (81, 8D, 8F, 90, 9D) map to the control characters U+0081 ... U+009D, so every byte
// round-trips.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quandrel {

// Nothing when the text holds a character Windows-1252 lacks (or is not valid UTF-8).
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);
// Every character Windows-1252 lacks, and every byte that is not valid UTF-8, becomes "?".
std::string Utf8ToWindows1252Lossy(std::string_view utf8);
std::string Windows1252ToUtf8(std::string_view bytes);
// Bytes shown as UTF-8: valid UTF-8 stays, every invalid byte becomes U+FFFD.
std::string BytesToUtf8Lossy(std::string_view bytes);
// The characters of bytes read as UTF-8, every invalid byte as U+FFFD; and characters as UTF-8.
std::u32string Utf8ToCodePoints(std::string_view bytes);
std::string CodePointsToUtf8(std::u32string_view text);

}  // namespace quandrel
