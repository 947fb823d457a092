// How the main window runs its modal dialogs. The program uses the real modal loops; a test puts in a
// runner that inspects the prepared dialog and answers it without one.
#pragma once

class QFileDialog;
class QMessageBox;

namespace quandrel {

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Runs the prepared message box; the answer is read from the button it was closed with.
    virtual void RunMessageBox(QMessageBox& box);
    // Runs the prepared file dialog; true when the user accepted a file (then in selectedFiles()).
    virtual bool RunFileDialog(QFileDialog& dialog);
};

}  // namespace quandrel
