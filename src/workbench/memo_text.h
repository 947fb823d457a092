// The bytes that Text mode hashes: the text of Memo_Text in Windows-1252, its lines separated by
// CR LF and no line break after the last line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quandrel {

// Lone "\n" line ends become "\r\n"; nothing when the text holds a character Windows-1252 lacks.
std::optional<std::string> MemoTextBytes(std::string_view text);

}  // namespace quandrel
