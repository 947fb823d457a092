// Support for the window tests: a registry of Qt Test classes run by one main, and a modal runner
// that answers message boxes and file dialogs from a script, recording what was shown.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "window/modal_runner.h"

namespace quandrel::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<TestFactory>& TestRegistry();

struct Registration {
    explicit Registration(TestFactory factory) { TestRegistry().push_back(std::move(factory)); }
};

#define QUANDREL_WINDOW_TEST(Class) \
    static const ::quandrel::test::Registration Class##Registration([] { return std::make_unique<Class>(); })

struct ShownMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;  // texts in their order
};

class ScriptedRunner final : public ModalRunner {
public:
    // The buttons to press, one per message box; the default button when the queue is empty.
    std::deque<QMessageBox::StandardButton> answers;
    // One step per file dialog: inspects the prepared dialog and answers (true: accepted).
    std::deque<std::function<bool(QFileDialog&)>> fileDialogs;

    std::vector<ShownMessage> messages;
    int fileDialogsShown = 0;

    void RunMessageBox(QMessageBox& box) override;
    bool RunFileDialog(QFileDialog& dialog) override;
};

// Answers the next modal dialog that a real modal loop shows: runs act on it as soon as it is the
// active modal widget. When no dialog appears, or act does not end it within seconds, the dialog is
// rejected and the returned flag set, so that a test fails instead of hanging.
std::shared_ptr<bool> ActOnNextModal(std::function<void(QWidget*)> act);

}  // namespace quandrel::test
