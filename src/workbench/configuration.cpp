// ChecksumConfig.ini and the language of the window: read once at start-up, the two language keys
// written back at start-up, at every language switch and at every switch to Text mode.
#include "workbench/configuration.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "workbench/ini_store.h"
#include "workbench/language_texts.h"
#include "workbench/windows1252.h"
#include "workbench/workbench.h"

namespace quandrel {

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool ReadBool(const IniFile& ini, const char* section, const char* key, bool defaultValue) {
    std::optional<std::string> text = ini.Read(section, key);
    std::optional<int32_t> number = text ? ParseConfigInteger(*text) : std::nullopt;
    return number ? *number != 0 : defaultValue;
}

const char* BoolText(bool value) { return value ? "1" : "0"; }

// The configuration as it stands.
IniFile LoadConfigFile(FileAccess& files, const TProgramConfig& config) {
    const std::string file = config.ConfigPath + config.ConfigFileName;
    if (files.Exists(file)) {
        return IniFile::Load(files, file);
    }
    // A user folder without a configuration starts from the one beside the program, if any; the
    // first write then copies it over.
    const std::string besideProgram = config.ProgramPath + config.ConfigFileName;
    if (besideProgram != file && files.Exists(besideProgram)) {
        IniFile ini = IniFile::Load(files, besideProgram);
        if (ini.Complete()) {
            return ini;
        }
    }
    return IniFile();
}

}  // namespace

std::string ResolveConfigFolder(const std::string& programPath, bool installed,
                                const ConfigFolderFacts& facts) {
    if (!installed && facts.ProgramFolderWritable) {
        return programPath;
    }
    // A relative $XDG_CONFIG_HOME is invalid and ignored.
    if (!facts.XdgConfigHome.empty() && facts.XdgConfigHome.front() == '/') {
        return WithSlash(facts.XdgConfigHome) + "quandrel/";
    }
    if (!facts.Home.empty()) {
        return WithSlash(facts.Home) + ".config/quandrel/";
    }
    // No home to go to: beside the program, where a write may then be refused.
    return programPath;
}

std::string ResolveConfigFolder(const std::string& programPath, bool installed) {
    ConfigFolderFacts facts;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) {
        facts.XdgConfigHome = xdg;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        facts.Home = home;
    } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        facts.Home = user->pw_dir;
    }
    facts.ProgramFolderWritable = ::access(programPath.c_str(), W_OK | X_OK) == 0;
    return ResolveConfigFolder(programPath, installed, facts);
}

std::optional<int32_t> ParseConfigInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // Decimal numbers must fit the signed 32 bits; hexadecimal ones may use all 32 bits.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    uint64_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : 99;
        if (digit >= base) {
            return std::nullopt;
        }
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (value > limit) {
            return std::nullopt;
        }
    }
    const uint32_t bits = static_cast<uint32_t>(negative ? 0u - value : value);
    return static_cast<int32_t>(bits);
}

void Workbench::LoadConfiguration() {
    const IniFile ini = LoadConfigFile(m_files, Config);
    // Read inverted: the closing LangImageClick toggles them back to the stored language.
    Config.German = !ReadBool(ini, "Language", "German", false);
    Config.English = !ReadBool(ini, "Language", "English", true);
    Config.ErrorLogMode = ReadBool(ini, "ErrorLog", "ErrorLogMode", false);
    Config.SilentMode = ReadBool(ini, "Form", "SilentMode", false);
    // Paths are the bytes in the file, never converted.
    Config.ErrorLogFileName = ini.ReadString("ErrorLog", "ErrorLogFilename", "ErrorLog.txt");
    Config.ErrorLogPath = ini.ReadString("ErrorLog", "ErrorLogPath", Config.ConfigPath);
    LangImageClick();
}

void Workbench::LangImageClick() {
    if (Config.English) {
        SwitchToGerman();
    } else {
        SwitchToEnglish();
    }
    SaveLanguage();
}

void Workbench::SwitchToGerman() {
    // The picture shows the language a click switches to.
    m_port.SetLanguagePicture("English");
    Config.English = false;
    Config.German = true;
    for (const LanguageText& row : kLanguageTexts) {
        m_port.SetControlText(row.Control, row.Property, row.German);
    }
}

void Workbench::SwitchToEnglish() {
    m_port.SetLanguagePicture("German");
    Config.English = true;
    Config.German = false;
    for (const LanguageText& row : kLanguageTexts) {
        m_port.SetControlText(row.Control, row.Property, row.English);
    }
}

void Workbench::SaveLanguage() {
    m_files.CreateFolder(Config.ConfigPath);
    const std::string file = ConfigFile();
    try {
        IniFile::Update(m_files, file, [&](IniFile& ini) {
            // A user folder without a configuration starts from the one beside the program, if any.
            const std::string besideProgram = Config.ProgramPath + Config.ConfigFileName;
            if (!ini.Found() && besideProgram != file && m_files.Exists(besideProgram)) {
                IniFile beside = IniFile::Load(m_files, besideProgram);
                if (beside.Complete()) {
                    ini = std::move(beside);
                }
            }
            ini.WriteString("Language", "German", BoolText(Config.German));
            ini.WriteString("Language", "English", BoolText(Config.English));
        });
    } catch (const EFileTooLarge&) {
        // An oversized configuration never stops a run: it is left alone and the language is not
        // stored, which is said once.
        if (m_configTooLargeReported) {
            return;
        }
        m_configTooLargeReported = true;
        const std::string shown = BytesToUtf8Lossy(file);
        const std::string limit = std::to_string(IniFile::kReadLimit >> 20);
        ShowMessageBox(MessageId::ConfigTooLarge, mtWarning, Buttons::Ok, {shown, limit});
        WriteErrorLog("other", "configuration file larger than " + limit + " MiB: language not saved");
    }
}

}  // namespace quandrel
