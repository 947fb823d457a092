// File names in sums lists: a name holding a backslash, a line feed or a carriage return is written
// with those escaped and the whole line marked by a leading backslash, so that every name fits on
// one line and reads back unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quandrel::sums {

// Whether the name must be written escaped.
bool NeedsEscape(std::string_view name);
// The name with "\\" for a backslash, "\n" for a line feed and "\r" for a carriage return.
std::string EscapeName(std::string_view name);
// Undoes EscapeName; nothing when the text holds another backslash sequence, a lone backslash at
// its end or a NUL byte.
std::optional<std::string> UnescapeName(std::string_view text);

// A name as an error message shows it: as it is when it holds only plain characters, else in
// single quotes (with a quote inside written as '\'').
std::string QuotedName(std::string_view name);

}  // namespace quandrel::sums
