// The status text, the message box and the type lookup that every operation uses.
#include "hash/hash_types.h"
#include "workbench/workbench.h"

namespace quandrel {

// The German flag alone picks the text, so English is shown whenever it is off. In silent mode the
// port is not called and the earlier status stays.
void Workbench::ShowStatus(const std::string& germanText, const std::string& englishText) {
    if (Config.SilentMode) {
        return;
    }
    m_port.SetStatusText(Config.German ? germanText : englishText);
}

int Workbench::ShowMessageBox(const std::string& germanText, const std::string& englishText, DialogType type,
                              Buttons buttons, int /*helpContext*/) {
    // Silent mode answers every box, questions included, with Yes.
    if (Config.SilentMode) {
        return mrYes;
    }
    return m_port.MessageBox(Config.German ? germanText : englishText, type, buttons);
}

// The id is used directly as the row number, so kMessageTexts must keep the order of MessageId.
void Workbench::ShowStatus(MessageId id) {
    const MessageText& row = kMessageTexts[static_cast<size_t>(id)];
    ShowStatus(row.German, row.English);
}

// Both languages are filled in first; the overload called here then picks one, or answers mrYes in
// silent mode.
int Workbench::ShowMessageBox(MessageId id, DialogType type, Buttons buttons,
                              std::initializer_list<std::string_view> arguments) {
    return ShowMessageBox(Localized(id, true, arguments), Localized(id, false, arguments), type, buttons);
}

std::string Workbench::Text(MessageId id, std::initializer_list<std::string_view> arguments) const {
    return Localized(id, Config.German, arguments);
}

// Unlike Text, this tests both flags: with neither set the property keeps its value, with both set
// English wins.
void Workbench::SetInLanguage(std::string& property, MessageId id) const {
    if (Config.German) {
        property = Localized(id, true);
    }
    if (Config.English) {
        property = Localized(id, false);
    }
}

void Workbench::SetLanguage(bool german) {
    Config.German = german;
    Config.English = !german;
}

void Workbench::SetErrorLogFile(const std::string& folder, const std::string& fileName) {
    Config.ErrorLogPath = folder;
    Config.ErrorLogFileName = fileName;
}

// Exact, case-sensitive match; the first of equal names wins, and -1 means none.
int Workbench::FindTypeIndex(const std::string& name) {
    const int count = m_port.TypeCount();
    for (int i = 0; i < count; ++i) {
        if (m_port.TypeEntry(i) == name) {
            return i;
        }
    }
    return -1;
}

// A listed name wins over a short name. The result is also -1 when the short name is known but its
// type is not listed.
int Workbench::FindTypeIndexOfTypedName(const std::string& name) {
    const int index = FindTypeIndex(name);
    if (index != -1) {
        return index;
    }
    const THashClass cls = FindHashTypeByShortName(name);
    return cls != nullptr ? FindTypeIndex(HashTypeName(cls)) : -1;
}

}  // namespace quandrel
