/*
 * Carries dialog properties from a FileDialogState into a QFileDialog and back. PrepareFileDialog
 * runs before the dialog is shown and turns the filter list into Qt's form with NameFilters;
 * ReadFileDialog runs after the user accepts. The state counts filters from 1 and Qt's list from
 * 0, so FilterIndexOf translates the selection on the way back, with 0 for no match.
 */
#include "window/file_dialog.h"

namespace quandrel {

QStringList NameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, and a last name without patterns is dropped: "A|*.a|B" has three
    // parts and gives only "A (*.a)". An empty string gives no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
        // Both values go into one arg call, so a "%2" inside a filter's name is not taken for a
        // placeholder.
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

void PrepareFileDialog(QFileDialog& dialog, DialogKind kind, const FileDialogState& state) {
    // Set first, because the sidebar looked up below exists only in Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The list shows the filter names alone, as the filter lists are written for.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    if (kind == DialogKind::SaveDialog1) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The workbench asks before it overwrites a file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((state.Options & ofFileMustExist) != 0 ? QFileDialog::ExistingFile
                                                                  : QFileDialog::AnyFile);
    }
    dialog.setSizeGripEnabled((state.Options & ofEnableSizing) != 0);
    // The lookup goes by Qt's internal object name; if it finds nothing, the option has no effect.
    if (QWidget* sidebar = dialog.findChild<QWidget*>(QStringLiteral("sidebar"))) {
        sidebar->setVisible((state.Options & ofNoPlacesBar) == 0);
    }
    if (!state.Title.empty()) {
        dialog.setWindowTitle(QString::fromStdString(state.Title));
    }

    const QStringList filters = NameFilters(state.Filter);
    dialog.setNameFilters(filters);
    // An index outside the list, such as 0, leaves the dialog's own selection; 2 selects
    // filters[1].
    if (state.FilterIndex >= 1 && state.FilterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[state.FilterIndex - 1]);
    }
    dialog.setDefaultSuffix(QString::fromStdString(state.DefaultExt));
    if (!state.FileName.empty()) {
        dialog.selectFile(QString::fromStdString(state.FileName));
    }
}

void ReadFileDialog(const QFileDialog& dialog, FileDialogState& state) {
    const QStringList files = dialog.selectedFiles();
    state.FileName = files.isEmpty() ? std::string() : files.front().toStdString();
    const int index = FilterIndexOf(dialog, dialog.selectedNameFilter());
    // An unknown filter keeps the former index, while the file name above is replaced in any case,
    // by an empty one if nothing is selected.
    if (index > 0) {
        state.FilterIndex = index;
    }
}

int FilterIndexOf(const QFileDialog& dialog, const QString& nameFilter) {
    // With the patterns hidden, the dialog may name a filter by its name alone.
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString& filter = filters[i];
        // The last " (" starts the patterns, so "Text (old) (*.txt)" is compared as "Text (old)".
        // If two filters share a name, the first one wins.
        if (filter == nameFilter || filter.left(filter.lastIndexOf(QLatin1String(" ("))) == nameFilter) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace quandrel
