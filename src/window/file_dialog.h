// The window's two file dialogs: Qt's own dialog, prepared from the properties the workbench sets
// ("Name|*.ext|..." filter lists, a 1-based selected filter, default extension, options, file name)
// and read back into them when the user accepts.
#pragma once

#include <QFileDialog>
#include <QStringList>
#include <string>

#include "workbench/window_port.h"

namespace quandrel {

// "Name|*.a|Other|*.b;*.c" -> {"Name (*.a)", "Other (*.b *.c)"}. "*.*" becomes "*", which also
// matches names without an extension, as it does in the filter lists' own convention.
QStringList NameFilters(const std::string& filter);

// Gives the dialog the properties of state; kind decides open or save.
void PrepareFileDialog(QFileDialog& dialog, DialogKind kind, const FileDialogState& state);

// Takes the accepted file name and the selected filter back into state.
void ReadFileDialog(const QFileDialog& dialog, FileDialogState& state);

// The 1-based index of a name filter in the dialog's list, 0 when it is not there.
int FilterIndexOf(const QFileDialog& dialog, const QString& nameFilter);

}  // namespace quandrel
