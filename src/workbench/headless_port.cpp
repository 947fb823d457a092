/*
 * Keeps in plain members what the window's controls would show: a setter stores its argument and
 * the matching getter hands it back. The type list and its selection belong together, and the
 * methods here keep the selection at -1 or inside the list. Only MessageBox has an effect outside
 * the object.
 */
#include "workbench/headless_port.h"

#include <cstdio>

namespace quandrel {

std::string HeadlessPort::FieldText(Field field) { return Fields[field]; }

void HeadlessPort::SetFieldText(Field field, const std::string& text) { Fields[field] = text; }

void HeadlessPort::FillTypeList(const std::vector<std::string>& names) {
    Types = names;
    Selection = -1;
}

int HeadlessPort::TypeCount() { return static_cast<int>(Types.size()); }

std::string HeadlessPort::TypeEntry(int index) {
    // The -1 that SelectedType gives when nothing is chosen is a permitted index here and yields
    // an empty string.
    return index >= 0 && index < TypeCount() ? Types[static_cast<size_t>(index)] : std::string();
}

int HeadlessPort::SelectedType() { return Selection; }

void HeadlessPort::SelectType(int index) { Selection = index >= 0 && index < TypeCount() ? index : -1; }

Mode HeadlessPort::CurrentMode() { return Page; }

void HeadlessPort::ShowMode(Mode mode) { Page = mode; }

void HeadlessPort::EnableSaveButton(SaveButton button) { SaveEnabled[button] = true; }

// For a button not enabled so far, operator[] adds an entry that is false.
bool HeadlessPort::SaveButtonEnabled(SaveButton button) { return SaveEnabled[button]; }

std::string HeadlessPort::StatusText() { return Status; }

void HeadlessPort::SetStatusText(const std::string& text) { Status = text; }

void HeadlessPort::SetControlText(const std::string& control, const std::string& property,
                                  const std::string& text) {
    ControlTexts[{control, property}] = text;
}

void HeadlessPort::SetLanguagePicture(const std::string& name) { LanguagePicture = name; }

void HeadlessPort::SetHintHidePause(int milliseconds) { HintHidePause = milliseconds; }

int HeadlessPort::MessageBox(const std::string& text, DialogType /*type*/, quandrel::Buttons buttons) {
    std::string lines;
    lines.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the pair is reduced, by skipping its first character; a lone "\r" stays. At the
        // last character compare sees a piece of one character, which cannot equal the pair, so
        // nothing is read past the end.
        if (text.compare(i, 2, "\r\n") == 0) {
            ++i;
        }
        lines += text[i];
    }
    lines += '\n';
    std::fputs(lines.c_str(), stderr);
    return buttons == quandrel::Buttons::YesNo ? mrYes : mrOk;
}

FileDialogState& HeadlessPort::Dialog(DialogKind kind) { return Dialogs[static_cast<size_t>(kind)]; }

bool HeadlessPort::ExecuteDialog(DialogKind /*kind*/) { return false; }

void HeadlessPort::Close() { CloseRequested = true; }

}  // namespace quandrel
