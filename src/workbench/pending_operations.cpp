// Temporary stand-ins for the operations that configuration, language, checksum files, the
// command line and the file system supply; each goes away when its own source lands.
#include "workbench/workbench.h"

namespace quandrel {

void Workbench::LoadConfiguration() {}
void Workbench::SaveLanguage() {}
void Workbench::SwitchToGerman() {}
void Workbench::SwitchToEnglish() {}
void Workbench::LangImageClick() {}
bool Workbench::SaveChecksumFile(const std::string&, bool, const std::string&) { return false; }
bool Workbench::LoadChecksumFile(const std::string&, bool, const std::string&) { return false; }
void Workbench::Button_TextSpeichernClick() {}
void Workbench::Button_TextLadenClick() {}
void Workbench::Button_DateiSpeichernClick() {}
void Workbench::Button_DateiLadenClick() {}
void Workbench::SaveDialog1TypeChange(int) {}
void Workbench::Button_DateiAuswahlClick() {}

// Until the real file system lands every caller must supply its own FileAccess.
FileAccess& SystemFileAccess() { throw std::logic_error("SystemFileAccess is not available yet"); }

}  // namespace quandrel
