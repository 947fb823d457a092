/*
 * Prepares a modal message box from a kind and a button set, then turns the way it was closed into
 * an answer code. The constructor fixes caption, icon and buttons before the box runs. While it
 * runs, closeEvent notes a close that no button caused, and Answer combines that note with the
 * clicked button, so it has to be asked after the box has closed.
 */
#include "window/message_box.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace quandrel {

namespace {

QMessageBox::Icon IconOf(DialogType type) {
    switch (type) {
        case mtWarning:
            return QMessageBox::Warning;
        case mtError:
            return QMessageBox::Critical;
        case mtInformation:
            return QMessageBox::Information;
        case mtConfirmation:
            return QMessageBox::Question;
    }
    // A value outside the four kinds ends here and gets a box without an icon.
    return QMessageBox::NoIcon;
}

}  // namespace

QString DisplayText(const QString& text) {
    QString shown = text;
    // Just the pair is replaced, so a lone "\r" or "\n" stays: "a\r\nb" becomes the three
    // characters "a\nb".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

QString MessageDialog::Caption(DialogType type) {
    switch (type) {
        case mtWarning:
            return QStringLiteral("Warnung");
        case mtError:
            return QStringLiteral("Fehler");
        case mtInformation:
            return QStringLiteral("Information");
        case mtConfirmation:
            return QStringLiteral("Bestätigung");
    }
    return {};
}

MessageDialog::MessageDialog(const QString& text, DialogType type, Buttons buttons, QWidget* parent)
    : QMessageBox(parent), m_buttons(buttons) {
    setWindowTitle(Caption(type));
    setIcon(IconOf(type));
    // Without this Qt guesses the format, and a message or file name that looks like HTML would be
    // rendered as markup instead of shown literally.
    setTextFormat(Qt::PlainText);
    setText(DisplayText(text));
    // The captions and button texts stay German in both interface languages.
    if (buttons == Buttons::YesNo) {
        QPushButton* yes = addButton(QMessageBox::Yes);
        QPushButton* no = addButton(QMessageBox::No);
        yes->setText(QStringLiteral("&Ja"));
        no->setText(QStringLiteral("&Nein"));
        setDefaultButton(yes);
        setEscapeButton(no);
    } else {
        QPushButton* ok = addButton(QMessageBox::Ok);
        ok->setText(QStringLiteral("OK"));
        setDefaultButton(ok);
        setEscapeButton(ok);
    }
}

int MessageDialog::Answer() const {
    if (m_closedThroughTitleBar || clickedButton() == nullptr) {
        // Closing a question through the title bar declines it, as Escape does.
        return m_buttons == Buttons::YesNo ? mrNo : mrCancel;
    }
    switch (standardButton(clickedButton())) {
        case QMessageBox::Yes:
            return mrYes;
        case QMessageBox::No:
            return mrNo;
        default:
            return mrOk;
    }
}

void MessageDialog::closeEvent(QCloseEvent* event) {
    // A close that no button caused came through the title bar (or the window manager).
    if (clickedButton() == nullptr) {
        m_closedThroughTitleBar = true;
    }
    // The base call has to come last: on a close without a click QMessageBox takes the escape
    // button as the clicked one, and the test above would then miss the title bar.
    QMessageBox::closeEvent(event);
}

void MessageDialog::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    // Centred on the screen, not on the window.
    if (QScreen* screen = this->screen()) {
        // The base showEvent has settled the box's size by now. With an available area of 1920 x
        // 1040 at the origin and a box of 400 x 200, the centres (959, 519) and (199, 99) give the
        // position (760, 420).
        move(screen->availableGeometry().center() - rect().center());
    }
}

}  // namespace quandrel
