/*
 * Converts between QString and the workbench's std::string functions of the same names; the
 * argument type selects the overload, so neither function calls itself.
 */
#include "window/error_report.h"

#include "workbench/error_report.h"

namespace quandrel {

QString ErrorReportCaption(const QString& executablePath) {
    return QString::fromStdString(ErrorReportCaption(executablePath.toStdString()));
}

QString ErrorReportText(const QString& message) {
    return QString::fromStdString(ErrorReportText(message.toStdString()));
}

}  // namespace quandrel
