// Trimming a text at both ends. Callers differ in what they count as blank, so they name it.
#pragma once

#include <string_view>

namespace quandrel {

// Every byte up to the space: blanks, tabs, line ends and the other control characters.
constexpr bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Spaces and tabs alone.
constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The text without the characters at either end for which isBlank holds.
constexpr std::string_view Trim(std::string_view text, bool (*isBlank)(char)) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace quandrel
