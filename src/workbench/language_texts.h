// Every caption and hint of the window that depends on the language, in the order the language
// switch sets them. Texts are UTF-8; "\r\n" is a line break in a hint.
#pragma once

#include <array>

namespace quandrel {

struct LanguageText {
    const char* Control;   // the control's name, e.g. "Button_DateiErstellen"
    const char* Property;  // "caption" or "hint"
    const char* German;
    const char* English;
};

extern const std::array<LanguageText, 31> kLanguageTexts;

}  // namespace quandrel
