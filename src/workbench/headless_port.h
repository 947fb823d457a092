// The window port without a window, for batch runs: plain members stand for the controls, message
// boxes go to standard error and are answered Yes or OK, and a file dialog, with nobody to choose a
// file, counts as cancelled.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "workbench/window_port.h"

namespace quandrel {

class HeadlessPort : public WindowPort {
public:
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
    // Writes the text to standard error ("\r\n" as "\n") and answers Yes to a Yes/No box and OK to
    // an OK box.
    int MessageBox(const std::string& text, DialogType type, quandrel::Buttons buttons) override;
    FileDialogState& Dialog(DialogKind kind) override;
    bool ExecuteDialog(DialogKind kind) override;
    void Close() override;

    // The controls.
    std::map<Field, std::string> Fields;
    std::vector<std::string> Types;  // ComboBox1
    int Selection = -1;
    Mode Page = Mode::File;
    std::map<SaveButton, bool> SaveEnabled;
    std::string Status;
    std::map<std::pair<std::string, std::string>, std::string> ControlTexts;  // (control, property)
    std::string LanguagePicture;
    int HintHidePause = 0;
    std::array<FileDialogState, 2> Dialogs;  // indexed by DialogKind
    bool CloseRequested = false;
};

}  // namespace quandrel
