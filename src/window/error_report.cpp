#include "window/error_report.h"

#include <QFileInfo>

namespace quandrel {

QString ErrorReportCaption(const QString& executablePath) {
    const QString fileName = QFileInfo(executablePath).fileName();
    const QString name = fileName.left(fileName.indexOf(QLatin1Char('.')));
    if (name.isEmpty()) {
        return name;
    }
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ErrorReportText(const QString& message) {
    if (message.endsWith(QLatin1Char('.'))) {
        return message;
    }
    return message + QLatin1Char('.');
}

}  // namespace quandrel
