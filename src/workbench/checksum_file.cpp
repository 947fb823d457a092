// Checksum files: saving the last created checksum, loading a stored one as the reference, the
// four Save and Load buttons, the save dialog's filter change and the File page's file chooser.
#include "workbench/ini_store.h"
#include "workbench/windows1252.h"
#include "workbench/workbench.h"

namespace quandrel {

namespace {

constexpr const char* kTextFileType = "Text-Checksummendatei";
constexpr const char* kFileFileType = "Datei-Checksummendatei";

// Keys are written as Windows-1252 bytes; every text written here can be represented.
void Write(IniFile& ini, const char* section, const char* key, const std::string& utf8) {
    ini.WriteString(section, key, Utf8ToWindows1252Lossy(utf8));
}

// A missing key reads as "X", which LoadChecksumFile treats like an empty value.
std::string Read(const IniFile& ini, const char* section, const char* key) {
    return Windows1252ToUtf8(ini.ReadString(section, key, "X"));
}

}  // namespace

// Writes GeneratedChecksum to an INI file named by the caller or by the save dialog. False also
// covers a cancelled dialog and a declined overwrite, so a caller cannot tell these from a
// refusal.
bool Workbench::SaveChecksumFile(const std::string& kind, bool useGivenName, const std::string& fileName) {
    if (kind != "Text" && kind != "File") {
        return false;
    }
    if (GeneratedChecksum.TypeName.empty() || GeneratedChecksum.Value.empty()) {
        ShowMessageBox(MessageId::NothingToSave, mtInformation, Buttons::Ok);
        WriteErrorLog("other", "No checksum generated. Saving of the checksumfile aborted.");
        return false;
    }
    // A given name is put into the dialog's state as well, so the steps below read the name from
    // one place whichever way it came.
    FileDialogState& dialog = m_port.Dialog(DialogKind::SaveDialog1);
    if (useGivenName) {
        dialog.FileName = fileName;
    } else {
        SetInLanguage(dialog.Title, MessageId::SaveDialogTitle);
        if (!m_port.ExecuteDialog(DialogKind::SaveDialog1)) {
            return false;
        }
    }
    // A path: bytes, never converted.
    const std::string name = m_port.Dialog(DialogKind::SaveDialog1).FileName;
    if (name.empty()) {
        return false;
    }
    // The question is asked just for an existing file, a given name included. mrNo alone stops the
    // save; any other answer goes on to the update.
    if (m_files.Exists(name) && ShowMessageBox(MessageId::OverwriteFile, mtWarning, Buttons::YesNo) == mrNo) {
        WriteErrorLog("other", "The selected file already exists. Saving of the checksumfile aborted.");
        return false;
    }

    // The seven keys go out in one replace; the file's other sections and keys stay.
    const bool text = kind == "Text";
    IniFile::Update(m_files, name, [&](IniFile& ini) {
        Write(ini, "Info", "Version", "1.2");
        Write(ini, "Info", "FileType", text ? "Text-Checksumfile" : "File-Checksumfile");
        // LoadChecksumFile judges the kind of file by this key, not by FileType, so the two
        // constants must keep their exact wording or stored files would be refused.
        Write(ini, "Info", "Dateityp", text ? kTextFileType : kFileFileType);
        Write(
            ini, "Info", "Hinweis",
            "Den Text in dieser Datei nicht verändern, da die Daten sonst nicht mehr korrekt erkannt werden "
            "können");
        Write(ini, "Info", "Hint",
              "Please do not change the content in this file, otherwise the data may not recognized "
              "correctly!");
        Write(ini, "Checksumme", "Typ", GeneratedChecksum.TypeName);
        Write(ini, "Checksumme", "Value", GeneratedChecksum.Value);
    });
    return true;
}

// Reads a stored checksum into the reference field of the matching page and selects its type. The
// checks run from file to content: existence, sums list, version, missing values, kind, type. Each
// failure shows its own message, and the type and the field are set at the very end.
bool Workbench::LoadChecksumFile(const std::string& kind, bool useGivenName, const std::string& fileName) {
    if (kind != "Text" && kind != "File") {
        return false;
    }
    FileDialogState& dialog = m_port.Dialog(DialogKind::OpenDialog1);
    // In silent mode the dialog's filter, title and options stay as they were.
    if (!Config.SilentMode) {
        SetInLanguage(dialog.Filter, MessageId::LoadDialogFilter);
        SetInLanguage(dialog.Title, MessageId::LoadDialogTitle);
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
        ShowMessageBox(MessageId::ChecksumFileNotFound, mtError, Buttons::Ok, {BytesToUtf8Lossy(name)});
        WriteErrorLog("other", "Can´t open checksum-file: file not found");
        return false;
    }
    // A result here, true or false, means the file was dealt with as a sums list and ends the
    // load; no result lets it be read as an INI file.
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
            // Replaces what was read under "Value". If this key is missing too, the value becomes
            // "X" and is reported as missing below.
            value = Read(ini, "Checksumme", "Valve");
        }
    }

    // A file without a version has "X" here, so a file of some other format gets this message
    // rather than the one for missing values. The version SaveChecksumFile writes must be among
    // those accepted.
    if (version != "1.0" && version != "1.2") {
        ShowMessageBox(MessageId::UnreadableVersion, mtError, Buttons::Ok, {version});
        WriteErrorLog("other", "Thís program-version can´t open this file-version");
        return false;
    }
    auto missing = [](const std::string& s) { return s.empty() || s == "X"; };
    if (missing(typeName) || missing(value) || missing(fileType)) {
        ShowMessageBox(MessageId::MissingValues, mtError, Buttons::Ok);
        WriteErrorLog("other",
                      "can´t open checksum-file: required variables not available or no values assigned");
        return false;
    }

    // Reports the mismatch and answers false, so that the caller can return its result directly.
    auto wrongKind = [&](const char* needed) {
        ShowMessageBox(MessageId::WrongFileType, mtWarning, Buttons::Ok, {needed, fileType});
        WriteErrorLog("other", "can´t open checksum-file: Wrong checksum-filetype");
        return false;
    };
    std::string working = kind;
    // Keeps a file just switched from Text to File from being switched back.
    bool switched = false;
    // A file of the other kind changes the page instead of failing: loading "Text" with a Dateityp
    // of "Datei-Checksummendatei" sets working to "File", and the value ends up in
    // File_Checksumme. A Dateityp that is neither of the two constants is refused.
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
    // An unknown type ends the load with selection and field untouched here, though the page may
    // already have been switched above.
    if (index < 0) {
        ShowMessageBox(MessageId::UnknownSavedType, mtError, Buttons::Ok);
        WriteErrorLog("other", "can´t open checksum-file: Can´t indentify the saved checksumtype.");
        return false;
    }
    m_port.SelectType(index);
    // The field follows working, not kind, as the page may have changed since the call.
    m_port.SetFieldText(working == "Text" ? Field::Edit_Checksumme : Field::File_Checksumme, value);
    return true;
}

// The four Save and Load buttons differ in what they do, on which page, and in the area they log
// a failure under (Save on the Text page writes it capitalised).
struct ChecksumFileButton {
    bool Save;
    // Handed on as the kind argument, so it must be exactly "Text" or "File"; SaveChecksumFile and
    // LoadChecksumFile answer false to anything else.
    const char* Kind;
    const char* LogArea;
};

namespace {

constexpr ChecksumFileButton kTextSave{true, "Text", "Text"};
constexpr ChecksumFileButton kFileSave{true, "File", "file"};
constexpr ChecksumFileButton kTextLoad{false, "Text", "text"};
constexpr ChecksumFileButton kFileLoad{false, "File", "file"};

}  // namespace

void Workbench::Button_TextSpeichernClick() { ChecksumFileClick(kTextSave); }

void Workbench::Button_DateiSpeichernClick() { ChecksumFileClick(kFileSave); }

void Workbench::Button_TextLadenClick() { ChecksumFileClick(kTextLoad); }

void Workbench::Button_DateiLadenClick() { ChecksumFileClick(kFileLoad); }

// Passes false and an empty name, so the file is chosen in the dialog. Cancelling it therefore
// gives the failed status and a log entry too.
void Workbench::ChecksumFileClick(const ChecksumFileButton& button) {
    if (button.Save) {
        if (!WithStatus(kSavingStatus, [&] { return SaveChecksumFile(button.Kind, false, ""); })) {
            WriteErrorLog(button.LogArea, "Error while saving the checksum file!");
        }
    } else if (!WithStatus(kLoadingStatus, [&] { return LoadChecksumFile(button.Kind, false, ""); })) {
        WriteErrorLog(button.LogArea, "Error while loading the checksum file!");
    }
}

// Shows the working text, runs the operation and shows the text for its outcome. If the operation
// throws, the lines after it are skipped and the working text stays.
bool Workbench::WithStatus(const StatusTexts& texts, const std::function<bool()>& operation) {
    ShowStatus(texts.Working);
    const bool done = operation();
    ShowStatus(done ? texts.Done : texts.Failed);
    // A signature status held here takes the place of the done or failed text. It is cleared once
    // shown, so that the next operation does not repeat it.
    if (m_signatureStatus) {
        ShowStatus(m_signatureStatus->first, m_signatureStatus->second);
        m_signatureStatus.reset();
    }
    return done;
}

void Workbench::SaveDialog1TypeChange(int filterIndex) {
    // The extension appended to a name typed without one follows the chosen filter.
    static constexpr const char* kExtensions[] = {"chksum", "ini", "txt", ""};
    // Filter indexes count from 1: index 3 gives "txt", and 4 gives no extension. An index outside
    // 1 to 4 leaves the last extension in force.
    if (filterIndex >= 1 && filterIndex <= 4) {
        m_port.Dialog(DialogKind::SaveDialog1).DefaultExt = kExtensions[filterIndex - 1];
    }
}

// OpenDialog1 also serves LoadChecksumFile, so the filter and title are set again before each run
// outside silent mode; otherwise the texts for checksum files would remain.
void Workbench::Button_DateiAuswahlClick() {
    FileDialogState& dialog = m_port.Dialog(DialogKind::OpenDialog1);
    if (!Config.SilentMode) {
        SetInLanguage(dialog.Filter, MessageId::ChooseFileFilter);
        SetInLanguage(dialog.Title, MessageId::ChooseFileTitle);
    }
    if (m_port.ExecuteDialog(DialogKind::OpenDialog1)) {
        m_port.SetFieldText(Field::Edit_Dateipfad, m_port.Dialog(DialogKind::OpenDialog1).FileName);
    }
}

// Takes a dropped file as if it had been chosen on the File page; a path that does not exist is
// ignored without a message. The dialog's name is set along with the field, so both hold the same
// path, as after Button_DateiAuswahlClick.
void Workbench::FileDropped(const std::string& path) {
    if (!m_files.Exists(path)) {
        return;
    }
    Radio_Datei1Click();
    m_port.Dialog(DialogKind::OpenDialog1).FileName = path;
    m_port.SetFieldText(Field::Edit_Dateipfad, path);
}

}  // namespace quandrel
