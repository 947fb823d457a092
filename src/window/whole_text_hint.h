// The hint of a checksum field whose text is wider than the field: the field keeps its size, and its
// hint shows the whole text below the field's own hint, so that a long digest can be read in full.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace quandrel {

// The hint the field shows now: its own hint, and when its text does not fit, a blank line and the
// whole text in lines of at most 64 characters.
QString WholeTextHint(const QLineEdit& field);

// Shows WholeTextHint in place of the field's plain hint; owned by the field.
void ShowWholeTextInHint(QLineEdit* field);

}  // namespace quandrel
