/*
 * Lets window tests run without a user. Message boxes and file dialogs that reach the runner are
 * never executed: scripted answers are taken from the front of a queue, one per call, and what was
 * shown is recorded first. A dialog inside a real modal loop is found by a polling timer instead,
 * which that loop keeps serving.
 */
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace quandrel::test {

// The list is built on the first call, so a registration during static initialisation finds it
// ready whatever order the files are initialised in.
std::vector<TestFactory>& TestRegistry() {
    static std::vector<TestFactory> registry;
    return registry;
}

void ScriptedRunner::RunMessageBox(QMessageBox& box) {
    ShownMessage shown{box.windowTitle(), box.text(), box.icon(), {}};
    for (QAbstractButton* button : box.buttons()) {
        shown.buttons << button->text();
    }
    messages.push_back(shown);
    QAbstractButton* press = box.defaultButton();
    if (!answers.empty()) {
        press = box.button(answers.front());
        answers.pop_front();
    }
    if (press != nullptr) {
        press->click();
    }
}

bool ScriptedRunner::RunFileDialog(QFileDialog& dialog) {
    ++fileDialogsShown;
    if (fileDialogs.empty()) {
        qWarning("an unexpected file dialog was shown; cancelled");
        return false;
    }
    auto step = std::move(fileDialogs.front());
    fileDialogs.pop_front();
    return step(dialog);
}

std::shared_ptr<bool> ActOnNextModal(std::function<void(QWidget*)> act) {
    auto failed = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act, failed] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            // Stopped before act runs, because act may turn an event loop of its own and a further
            // tick would then call it again.
            timer->stop();
            timer->deleteLater();
            act(modal);
            QPointer<QWidget> shown(modal);
            QTimer::singleShot(5000, [shown, failed] {
                if (auto* dialog = qobject_cast<QDialog*>(shown.data());
                    dialog != nullptr && dialog->isVisible()) {
                    *failed = true;
                    dialog->reject();
                }
            });
        } else if (++*tries > 1000) {
            // 1000 ticks of 10 ms have passed, about ten seconds, without a visible modal widget.
            timer->stop();
            timer->deleteLater();
            *failed = true;
        }
    });
    timer->start(10);
    return failed;
}

}  // namespace quandrel::test
