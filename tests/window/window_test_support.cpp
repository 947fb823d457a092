#include "window_test_support.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace quandrel::test {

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

void ActOnNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            qWarning("no modal dialog appeared");
        }
    });
    timer->start(10);
}

}  // namespace quandrel::test
