// The general error report: what the window shows for an error that no operation caught.
#pragma once

#include <QString>

namespace quandrel {

// The executable's file name up to its first full stop, the first letter in upper case and every
// other letter in lower case: "/usr/bin/quandrel" -> "Quandrel", "QUANDREL.bin" -> "Quandrel".
QString ErrorReportCaption(const QString& executablePath);

// The error's message with a full stop added when it does not end with one.
QString ErrorReportText(const QString& message);

}  // namespace quandrel
