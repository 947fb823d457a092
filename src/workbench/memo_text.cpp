/*
 * Adds the missing CR before each bare LF, then converts the whole text at once.
 */
#include "workbench/memo_text.h"

#include "workbench/windows1252.h"

namespace quandrel {

std::optional<std::string> MemoTextBytes(std::string_view text) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Checks the input, so "\r\n" stays and "\n\n" becomes "\r\n\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            lines += '\r';
        }
        lines += text[i];
    }
    return Utf8ToWindows1252(lines);
}

}  // namespace quandrel
