// The command line: run once during start-up, through the same operations as the buttons.
#include <unistd.h>

#include "workbench/parameters.h"
#include "workbench/windows1252.h"
#include "workbench/workbench.h"

namespace quandrel {

namespace {

std::string CurrentFolder() {
    std::string folder(4096, '\0');
    if (::getcwd(folder.data(), folder.size()) == nullptr) {
        return ".";
    }
    folder.resize(folder.find('\0'));
    return folder;
}

}  // namespace

void Workbench::ProcessParameters() {
    const PathContext context{Config.ProgramPath, CurrentFolder()};
    std::vector<TParameter> records = BuildParameters(m_environment.Arguments, context);
    if (records.empty()) {
        return;
    }
    // Each record below that creates a checksum hashes the file again; an unchanged file is read
    // once per type, its digest kept until the run ends.
    m_reuse.Start();
    struct EndReuse {
        DigestReuse& reuse;
        ~EndReuse() { reuse.Stop(); }
    } endReuse{m_reuse};
    bool InputGiven = false;
    // Paths are the system's bytes; dialogs show them as UTF-8.
    auto shown = [](const std::string& path) { return BytesToUtf8Lossy(path); };
    auto reportMissing = [&](const std::string& path) {
        ShowMessageBox(MessageId::ParameterFileNotFound, mtError, Buttons::Ok, {shown(path)});
        WriteErrorLog("other", "parameter: Can´t find file \r\n" + shown(path));
    };

    for (const TParameter& p : records) {
        if (p.Key == "silent") {
            Config.SilentMode = true;
            Config.ErrorLogMode = true;
        }
    }

    for (const TParameter& p : records) {
        if (p.Key != "FILE") {
            continue;
        }
        if (!p.NamesNoFile && m_files.Exists(p.Value)) {
            m_port.SetFieldText(Field::Edit_Dateipfad, p.Value);
            InputGiven = true;
        } else {
            reportMissing(p.Value);
            m_outcome.Failed = true;
        }
    }

    for (const TParameter& p : records) {
        if (p.Key == "load") {
            bool namesNoFile = false;
            const std::string path = ResolveCommandLinePath(p.Value, context, &namesNoFile);
            // A path that begins with two backslashes names no file: it is looked up unconverted.
            const std::string name = namesNoFile ? Config.ProgramPath + p.Value : path;
            if (WithStatus(kCommandLineLoadingStatus, [&] { return LoadChecksumFile("File", true, name); })) {
                InputGiven = true;
            } else {
                m_outcome.Failed = true;
            }
        } else if (p.Key == "mode") {
            const int index = FindTypeIndexOfTypedName(p.Value);
            if (index != -1) {
                m_port.SelectType(index);
                InputGiven = true;
            } else {
                ShowMessageBox(MessageId::ParameterTypeNotFound, mtWarning, Buttons::Ok);
                WriteErrorLog("other", "parameter: Can´t find checksumtype");
                m_outcome.Failed = true;
            }
        }
    }

    for (const TParameter& p : records) {
        if (p.Key == "checksum") {
            m_port.SetFieldText(Field::File_Checksumme, p.Value);
            if (InputGiven) {
                Button_DateiVergleichenClick();
            } else {
                m_outcome.Failed = true;  // a reference with nothing to compare it with
            }
        } else if (!m_port.FieldText(Field::Edit_Dateipfad).empty() && m_port.SelectedType() != -1 &&
                   InputGiven) {
            Button_DateiErstellenClick();
        }
    }

    for (const TParameter& p : records) {
        if (p.Key != "save") {
            continue;
        }
        bool namesNoFile = false;
        const std::string path = ResolveCommandLinePath(p.Value, context, &namesNoFile);
        const bool saved = WithStatus(kSavingStatus, [&] {
            if (namesNoFile) {
                // A path that begins with two backslashes names no file: reported missing, as a file
                // item is, and nothing is written.
                reportMissing(Config.ProgramPath + p.Value);
                return false;
            }
            return SaveChecksumFile("File", true, path);
        });
        if (!saved) {
            m_outcome.Failed = true;
        }
    }

    for (const TParameter& p : records) {
        if (p.Key == "exit") {
            RequestClose();
        }
    }
}

}  // namespace quandrel

namespace quandrel {

void Workbench::RequestClose() {
    m_closeRequested = true;
    m_port.Close();
}

}  // namespace quandrel
