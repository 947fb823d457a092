/*
 * Turns file names into the one-line form that sums lists hold and back, and separately into a
 * form fit for messages. NeedsEscape looks for the same three characters that EscapeName replaces,
 * so the two have to change together, and UnescapeName has to accept each sequence EscapeName
 * writes. The leading backslash that marks an escaped line is neither added nor removed here.
 */
#include "sums/names.h"

namespace quandrel::sums {

bool NeedsEscape(std::string_view name) { return name.find_first_of("\\\n\r") != std::string_view::npos; }

std::string EscapeName(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    for (char c : name) {
        switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            default:
                text += c;
        }
    }
    return text;
}

std::optional<std::string> UnescapeName(std::string_view text) {
    std::string name;
    name.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            return std::nullopt;
        }
        if (c != '\\') {
            name += c;
            continue;
        }
        // Steps onto the character after the backslash, so an escaped backslash is consumed as a
        // pair and its second half can't start another sequence.
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\':
                name += '\\';
                break;
            case 'n':
                name += '\n';
                break;
            case 'r':
                name += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return name;
}

std::string QuotedName(std::string_view name) {
    // An empty name counts as not plain and comes out as '', which keeps it visible in a message.
    bool plain = !name.empty();
    for (unsigned char c : name) {
        // Bytes from 0x80 up count as plain, so UTF-8 names stay unquoted; the loop variable must
        // be unsigned for that comparison to hold.
        const bool safe =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::string_view("/._-+,:@%=").find(static_cast<char>(c)) != std::string_view::npos || c >= 0x80;
        plain = plain && safe;
    }
    if (plain) {
        return std::string(name);
    }
    std::string quoted = "'";
    for (char c : name) {
        // A quote can't be escaped inside single quotes, so the quoting is closed, an escaped
        // quote added and the quoting reopened: it's becomes 'it'\''s'.
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace quandrel::sums
