// The status text, the message box and the type lookup that every operation uses.
#include "workbench/workbench.h"

#include "hash/hash_types.h"

namespace quandrel {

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

int Workbench::FindTypeIndex(const std::string& name) {
    const int count = m_port.TypeCount();
    for (int i = 0; i < count; ++i) {
        if (m_port.TypeEntry(i) == name) {
            return i;
        }
    }
    return -1;
}

int Workbench::FindTypeIndexOfTypedName(const std::string& name) {
    const int index = FindTypeIndex(name);
    if (index != -1) {
        return index;
    }
    const THashClass cls = FindHashTypeByShortName(name);
    return cls != nullptr ? FindTypeIndex(HashTypeName(cls)) : -1;
}

}  // namespace quandrel
