// The modal message box by kind: German caption and buttons in both interface languages, Yes or OK
// as the default, Escape and the title bar answering No (or OK and Cancel for a box with OK alone).
#pragma once

#include <QMessageBox>
#include <QString>

#include "workbench/window_port.h"

namespace quandrel {

class MessageDialog final : public QMessageBox {
    Q_OBJECT

public:
    MessageDialog(const QString& text, DialogType type, Buttons buttons, QWidget* parent);

    // The answer: mrYes, mrNo, mrOk, or mrCancel for an OK box closed through its title bar.
    int Answer() const;

    // "Warnung", "Fehler", "Information", "Bestätigung".
    static QString Caption(DialogType type);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Buttons m_buttons;
    bool m_closedThroughTitleBar = false;
};

// A message text for display: "\r\n" becomes a line break.
QString DisplayText(const QString& text);

}  // namespace quandrel
