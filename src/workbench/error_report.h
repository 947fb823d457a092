// The general error report, for an error that no operation caught: the window shows it in a box,
// a batch run writes it to standard error. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace quandrel {

// The executable's file name up to its first full stop, the first letter in upper case and every
// other letter in lower case: "/usr/bin/quandrel" -> "Quandrel", "QUANDREL.bin" -> "Quandrel".
std::string ErrorReportCaption(std::string_view executablePath);

// The error's message with a full stop added when it does not end with one.
std::string ErrorReportText(std::string message);

}  // namespace quandrel
