// Start-up and the switch between Text mode and File mode.
#include <string>
#include <vector>

#include "hash/hash_types.h"
#include "workbench/workbench.h"

namespace quandrel {

void Workbench::FormCreate() {
    PrepareWindowState();
    RunCommandLine();
}

void Workbench::PrepareWindowState() {
    InitPaths();
    LoadConfiguration();
}

void Workbench::RunCommandLine() {
    ProcessParameters();
    ApplySilentMode();
}

void Workbench::InitPaths() {
    Config.ConfigFileName = "ChecksumConfig.ini";
    Config.ProgramPath = m_environment.ProgramPath;
    // The configuration may live elsewhere than the program (an installed copy); by default it
    // sits beside the program.
    Config.ConfigPath = m_environment.ConfigPath.empty() ? Config.ProgramPath : m_environment.ConfigPath;
    m_port.SetHintHidePause(10000);
    m_port.ShowMode(Mode::File);
    std::vector<HashTypeItem> items;
    FillHashTypeList(items);
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const HashTypeItem& item : items) {
        names.push_back(item.Name);
    }
    m_port.FillTypeList(names);
}

void Workbench::ApplySilentMode() {
    if (Config.SilentMode) {
        Config.ErrorLogMode = true;
    }
}

void Workbench::Radio_Text1Click() {
    m_port.ShowMode(Mode::Text);
    // Every switch to Text mode also writes the language flags back.
    SaveLanguage();
}

void Workbench::Radio_Datei1Click() { m_port.ShowMode(Mode::File); }

}  // namespace quandrel
