/*
 * Builds the two texts of the general error report. The caption is cut from the executable path,
 * decoded to code points so that letters beyond ASCII can change case too, and encoded again as
 * UTF-8.
 */
#include "workbench/error_report.h"

#include <locale.h>
#include <wctype.h>

#include "workbench/windows1252.h"

namespace quandrel {

namespace {

// Letters of every script change case by the Unicode tables of the C.UTF-8 locale; where a system
// lacks it, ASCII letters alone do.
locale_t UnicodeLocale() {
    // Created once and kept for the whole process; a failed creation is kept as well, as a null
    // locale.
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

char32_t Upper(char32_t c) {
    if (UnicodeLocale() != nullptr) {
        return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), UnicodeLocale()));
    }
    return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
}

char32_t Lower(char32_t c) {
    if (UnicodeLocale() != nullptr) {
        return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), UnicodeLocale()));
    }
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

}  // namespace

std::string ErrorReportCaption(std::string_view executablePath) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    std::string_view name = executablePath.substr(executablePath.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    std::u32string letters = Utf8ToCodePoints(name);
    for (size_t i = 0; i < letters.size(); ++i) {
        letters[i] = i == 0 ? Upper(letters[i]) : Lower(letters[i]);
    }
    return CodePointsToUtf8(letters);
}

std::string ErrorReportText(std::string message) {
    if (message.empty() || message.back() != '.') {
        message += '.';
    }
    return message;
}

}  // namespace quandrel
