// The window port without a window: plain members stand for the controls. Batch runs use it with
// the default answerer (message boxes go to standard error and are answered Yes or OK); tests
// script the answers and the file dialogs and read back what was shown.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "workbench/window_port.h"

namespace quandrel {

// One message box as it was shown.
struct ShownMessageBox {
    std::string Text;
    DialogType Type;
    quandrel::Buttons Buttons;
};

// One run of a file dialog, with its properties at that moment.
struct ShownFileDialog {
    DialogKind Kind;
    FileDialogState State;
};

class HeadlessPort final : public WindowPort {
public:
    // Chooses the answer of a message box: mrOk, mrCancel, mrYes or mrNo.
    using Answerer = std::function<int(const std::string& text, DialogType type, quandrel::Buttons buttons)>;

    HeadlessPort();

    // The answerer of batch runs: writes the text to standard error ("\r\n" as "\n") and answers
    // Yes to a Yes/No box and OK to an OK box.
    static int AnswerOnStandardError(const std::string& text, DialogType type, quandrel::Buttons buttons);

    std::string FieldText(Field field) override;
    void SetFieldText(Field field, const std::string& text) override;
    // Replaces the whole list and clears the selection.
    void FillTypeList(const std::vector<std::string>& names) override;
    int TypeCount() override;
    std::string TypeEntry(int index) override;
    int SelectedType() override;
    // An index outside the list clears the selection.
    void SelectType(int index) override;
    Mode CurrentMode() override;
    void ShowMode(Mode mode) override;
    void EnableSaveButton(SaveButton button) override;
    bool SaveButtonEnabled(SaveButton button) override;
    std::string StatusText() override;
    void SetStatusText(const std::string& text) override;
    void SetControlText(const std::string& control, const std::string& property,
                        const std::string& text) override;
    void SetLanguagePicture(const std::string& name) override;
    void SetHintHidePause(int milliseconds) override;
    int MessageBox(const std::string& text, DialogType type, quandrel::Buttons buttons) override;
    FileDialogState& Dialog(DialogKind kind) override;
    // Takes the next scripted result; with none left the dialog counts as cancelled.
    bool ExecuteDialog(DialogKind kind) override;
    void Close() override;
    // Runs the work here, recording its info; cancels it as CancelLongWork asks.
    void RunLongWork(const std::function<void(WorkProgress& progress)>& work, const WorkInfo& info) override;

    // The controls.
    std::map<Field, std::string> Fields;
    std::vector<std::string> Types;  // ComboBox1
    int Selection = -1;
    Mode Page = Mode::File;
    std::map<SaveButton, bool> SaveEnabled;
    std::string Status;
    bool RecordStatuses = false;             // tests: keep every status text in StatusHistory
    std::vector<std::string> StatusHistory;  // the status texts shown, in order, when recorded
    std::map<std::pair<std::string, std::string>, std::string> ControlTexts;  // (control, property)
    std::string LanguagePicture;
    int HintHidePause = 0;
    std::array<FileDialogState, 2> Dialogs;  // indexed by DialogKind
    bool CloseRequested = false;

    // Scripting and records.
    Answerer Answer;
    std::vector<ShownMessageBox> MessageBoxes;
    std::deque<std::optional<std::string>> DialogResults;  // a chosen name, or nothing for cancel
    std::vector<ShownFileDialog> FileDialogs;
    std::vector<WorkInfo> LongWorks;  // every long operation run, in order
    int CancelLongWork = -1;          // the long operation (counted from 0) cancelled at its first report
};

}  // namespace quandrel
