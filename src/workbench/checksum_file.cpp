// Checksum files: saving the last created checksum, loading a stored one as the reference, the
// four Save and Load buttons, the save dialog's filter change and the File page's file chooser.
#include "workbench/ini_store.h"
#include "workbench/windows1252.h"
#include "workbench/workbench.h"

namespace quandrel {

namespace {

// Sums lists are offered beside checksum files.
constexpr const char* kGermanFilter =
    "Checksummen-Datei|*.chksum|Checksummen-Liste|*SUMS;*SUMS.txt;*.md5;*.sha1;*.sha256;*.sha512;*.sfv;*.b3|"
    "INI-Datei|*.ini|TXT-Datei|*.txt|Alle Dateien|*.*";
constexpr const char* kEnglishFilter =
    "Checksum-File|*.chksum|Checksum-List|*SUMS;*SUMS.txt;*.md5;*.sha1;*.sha256;*.sha512;*.sfv;*.b3|"
    "INI-File|*.ini|TXT-File|*.txt|All Files|*.*";

constexpr const char* kTextFileType = "Text-Checksummendatei";
constexpr const char* kFileFileType = "Datei-Checksummendatei";

// Keys are written as Windows-1252 bytes; every text written here can be represented.
void Write(IniFile& ini, const char* section, const char* key, const std::string& utf8) {
    ini.WriteString(section, key, Utf8ToWindows1252Lossy(utf8));
}

std::string Read(const IniFile& ini, const char* section, const char* key) {
    return Windows1252ToUtf8(ini.ReadString(section, key, "X"));
}

}  // namespace

bool Workbench::SaveChecksumFile(const std::string& kind, bool useGivenName, const std::string& fileName) {
    if (kind != "Text" && kind != "File") {
        return false;
    }
    if (GeneratedChecksum.TypeName.empty() || GeneratedChecksum.Value.empty()) {
        ShowMessageBox("Es wurde noch keine Checksumme generiert.\r\nDas Speichern wurde abgebrochen.",
                       "No checksum generated.\r\nsaving aborted.", mtInformation, Buttons::Ok);
        WriteErrorLog("other", "No checksum generated. Saving of the checksumfile aborted.");
        return false;
    }
    FileDialogState& dialog = m_port.Dialog(DialogKind::SaveDialog1);
    if (useGivenName) {
        dialog.FileName = fileName;
    } else {
        if (Config.German) {
            dialog.Title = "Checksumme speichern";
        }
        if (Config.English) {
            dialog.Title = "Save checksum";
        }
        if (!m_port.ExecuteDialog(DialogKind::SaveDialog1)) {
            return false;
        }
    }
    // A path: bytes, never converted.
    const std::string name = m_port.Dialog(DialogKind::SaveDialog1).FileName;
    if (name.empty()) {
        return false;
    }
    if (m_files.Exists(name) &&
        ShowMessageBox("Die Datei existiert bereits, soll sie überschrieben werden?",
                       "This file already exists. Overwrite it?", mtWarning, Buttons::YesNo) == mrNo) {
        WriteErrorLog("other", "The selected file already exists. Saving of the checksumfile aborted.");
        return false;
    }

    // The seven keys go out in one replace; the file's other sections and keys stay.
    const bool text = kind == "Text";
    IniFile::Update(m_files, name, [&](IniFile& ini) {
        Write(ini, "Info", "Version", "1.2");
        Write(ini, "Info", "FileType", text ? "Text-Checksumfile" : "File-Checksumfile");
        Write(ini, "Info", "Dateityp", text ? kTextFileType : kFileFileType);
        Write(ini, "Info", "Hinweis",
              "Den Text in dieser Datei nicht verändern, da die Daten sonst nicht mehr korrekt erkannt werden "
              "können");
        Write(ini, "Info", "Hint",
              "Please do not change the content in this file, otherwise the data may not recognized correctly!");
        Write(ini, "Checksumme", "Typ", GeneratedChecksum.TypeName);
        Write(ini, "Checksumme", "Value", GeneratedChecksum.Value);
    });
    return true;
}

bool Workbench::LoadChecksumFile(const std::string& kind, bool useGivenName, const std::string& fileName) {
    if (kind != "Text" && kind != "File") {
        return false;
    }
    FileDialogState& dialog = m_port.Dialog(DialogKind::OpenDialog1);
    if (!Config.SilentMode) {
        if (Config.German) {
            dialog.Filter = kGermanFilter;
            dialog.Title = "Checksumme laden";
        }
        if (Config.English) {
            dialog.Filter = kEnglishFilter;
            dialog.Title = "load checksum";
        }
        dialog.Options = ofPathMustExist | ofFileMustExist | ofHideReadOnly | ofEnableSizing;
    }
    if (useGivenName) {
        dialog.FileName = fileName;
    } else if (!m_port.ExecuteDialog(DialogKind::OpenDialog1)) {
        return false;
    }
    const std::string name = m_port.Dialog(DialogKind::OpenDialog1).FileName;
    if (name.empty()) {
        return false;
    }
    if (!m_files.Exists(name)) {
        const std::string shown = BytesToUtf8Lossy(name);
        ShowMessageBox("Die Datei \r\n" + shown + "\r\nkonnte nicht gefunden werden.",
                       "Can´t find \r\n" + shown, mtError, Buttons::Ok);
        WriteErrorLog("other", "Can´t open checksum-file: file not found");
        return false;
    }
    if (std::optional<bool> listed = LoadSumsList(name)) {
        return *listed;
    }

    std::string version;
    std::string fileType;
    std::string typeName;
    std::string value;
    {
        const IniFile ini = IniFile::Load(m_files, name);
        version = Read(ini, "Info", "Version");
        fileType = Read(ini, "Info", "Dateityp");
        typeName = Read(ini, "Checksumme", "Typ");
        value = Read(ini, "Checksumme", "Value");
        // Version 1.0 files stored the checksum under a misspelt key.
        if (version == "1.0") {
            value = Read(ini, "Checksumme", "Valve");
        }
    }

    if (version != "1.0" && version != "1.2") {
        ShowMessageBox(
            "Diese Datei-Version kann mit dieser Programm-Version nicht geöffnet \r\nwerden.\r\nbenötigte "
            "Version: 1.1\r\naktuelle Version: " +
                version,
            "Thís program-version can´t open this file-version \r\nneeded version: 1.1\r\ncurrent version: " +
                version,
            mtError, Buttons::Ok);
        WriteErrorLog("other", "Thís program-version can´t open this file-version");
        return false;
    }
    auto missing = [](const std::string& s) { return s.empty() || s == "X"; };
    if (missing(typeName) || missing(value) || missing(fileType)) {
        ShowMessageBox(
            "Fehler beim Auslesen der Daten.\r\n\r\nGrund: benötigte Varible(n) nicht vorhanden oder keine "
            "Werte zugewiesen",
            "Error while reading the data:\r\n\r\nrequired variables not available or no values assigned",
            mtError, Buttons::Ok);
        WriteErrorLog("other",
                      "can´t open checksum-file: required variables not available or no values assigned");
        return false;
    }

    auto wrongKind = [&](const char* needed) {
        ShowMessageBox(std::string("Falscher Checksummen-Dateityp.\r\nbenötiger Dateityp: ") + needed +
                           "\r\naktueller Dateityp: " + fileType,
                       "Wrong checksum-filetype.", mtWarning, Buttons::Ok);
        WriteErrorLog("other", "can´t open checksum-file: Wrong checksum-filetype");
        return false;
    };
    std::string working = kind;
    // Keeps a file just switched from Text to File from being switched back.
    bool switched = false;
    if (working == "Text" && fileType != kTextFileType) {
        if (fileType != kFileFileType) {
            return wrongKind(kTextFileType);
        }
        working = "File";
        Radio_Datei1Click();
        switched = true;
    }
    if (working == "File" && !switched && fileType != kFileFileType) {
        if (fileType != kTextFileType) {
            return wrongKind(kFileFileType);
        }
        working = "Text";
        Radio_Text1Click();
    }

    const int index = FindTypeIndex(typeName);
    if (index < 0) {
        ShowMessageBox("Der gespeicherte Checksummen-Typ konnte nicht indentifiziert werden.",
                       "Can´t indentify the saved checksumtype.", mtError, Buttons::Ok);
        WriteErrorLog("other", "can´t open checksum-file: Can´t indentify the saved checksumtype.");
        return false;
    }
    m_port.SelectType(index);
    m_port.SetFieldText(working == "Text" ? Field::Edit_Checksumme : Field::File_Checksumme, value);
    return true;
}

void Workbench::Button_TextSpeichernClick() {
    ShowStatus("Datei wird gespeichert...", "saving file...");
    if (SaveChecksumFile("Text", false, "")) {
        ShowStatus("Datei wurde erfolgreich gepeichert!", "file successful saved!");
    } else {
        ShowStatus("Fehler beim Speichern der Datei", "Error while saving the file!");
        WriteErrorLog("Text", "Error while saving the checksum file!");
    }
}

void Workbench::Button_DateiSpeichernClick() {
    ShowStatus("Datei wird gespeichert...", "saving file...");
    if (SaveChecksumFile("File", false, "")) {
        ShowStatus("Datei wurde erfolgreich gepeichert!", "file successful saved!");
    } else {
        ShowStatus("Fehler beim Speichern der Datei", "Error while saving the file!");
        WriteErrorLog("file", "Error while saving the checksum file!");
    }
}

void Workbench::Button_TextLadenClick() {
    ShowStatus("Datei wird geladen...", "loading file...");
    if (LoadChecksumFile("Text", false, "")) {
        ShowStatus("Datei wurde erforlgreich geladen!", "File successful loaded!");
    } else {
        ShowStatus("Fehler beim Laden der Datei!", "Error while loading the file!");
        WriteErrorLog("text", "Error while loading the checksum file!");
    }
}

void Workbench::Button_DateiLadenClick() {
    ShowStatus("Datei wird geladen...", "loading file...");
    if (LoadChecksumFile("File", false, "")) {
        ShowStatus("Datei wurde erforlgreich geladen!", "File successful loaded!");
    } else {
        ShowStatus("Fehler beim Laden der Datei!", "Error while loading the file!");
        WriteErrorLog("file", "Error while loading the checksum file!");
    }
}

void Workbench::SaveDialog1TypeChange(int filterIndex) {
    // The extension appended to a name typed without one follows the chosen filter.
    static constexpr const char* kExtensions[] = {"chksum", "ini", "txt", ""};
    if (filterIndex >= 1 && filterIndex <= 4) {
        m_port.Dialog(DialogKind::SaveDialog1).DefaultExt = kExtensions[filterIndex - 1];
    }
}

void Workbench::Button_DateiAuswahlClick() {
    FileDialogState& dialog = m_port.Dialog(DialogKind::OpenDialog1);
    if (!Config.SilentMode) {
        if (Config.German) {
            dialog.Filter = "Alle Dateien|*.*";
            dialog.Title = "Datei auswählen";
        }
        if (Config.English) {
            dialog.Filter = "All Files|*.*";
            dialog.Title = "Select file";
        }
    }
    if (m_port.ExecuteDialog(DialogKind::OpenDialog1)) {
        m_port.SetFieldText(Field::Edit_Dateipfad, m_port.Dialog(DialogKind::OpenDialog1).FileName);
    }
}

void Workbench::FileDropped(const std::string& path) {
    if (!m_files.Exists(path)) {
        return;
    }
    Radio_Datei1Click();
    m_port.Dialog(DialogKind::OpenDialog1).FileName = path;
    m_port.SetFieldText(Field::Edit_Dateipfad, path);
}

}  // namespace quandrel
