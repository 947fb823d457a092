// Creating the checksum of the text (Text mode) or of the file (File mode).
#include "workbench/long_work.h"
#include "workbench/memo_text.h"
#include "workbench/workbench.h"

namespace quandrel {

void Workbench::Button_TextErstellenClick() { CreateChecksum(Source::Text); }

void Workbench::Button_DateiErstellenClick() { CreateChecksum(Source::File); }

std::optional<std::string> Workbench::TextBytes() {
    return MemoTextBytes(m_port.FieldText(Field::Memo_Text));
}

void Workbench::RefuseText() {
    ShowMessageBox("Der Text enthält Zeichen, die im Zeichensatz Windows-1252 nicht vorkommen.",
                   "The text contains characters that Windows-1252 cannot represent.", mtError, Buttons::Ok);
    WriteErrorLog("text", "text contains characters outside Windows-1252");
    Outcome.Failed = true;
}

void Workbench::CreateChecksum(Source source) {
    const bool text = source == Source::Text;
    try {
        // The type is checked before the file.
        const int selected = m_port.SelectedType();
        if (selected < 0) {
            ShowMessageBox("Es wurde kein Checksummen-Verfahren ausgewählt", "No checksumtype selected",
                           mtError, Buttons::Ok);
            WriteErrorLog(text ? "text" : "file", "No checksumtype selected");
            Outcome.Failed = true;
            return;
        }
        std::string bytes;
        const std::string path = m_port.FieldText(Field::Edit_Dateipfad);
        if (text) {
            std::optional<std::string> converted = TextBytes();
            if (!converted) {
                RefuseText();
                return;
            }
            bytes = std::move(*converted);
        } else if (!m_files.Exists(path)) {
            ShowMessageBox("Die angegebene Datei existiert nicht!", "The selected file do not exist", mtError,
                           Buttons::Ok);
            WriteErrorLog("file", "the selected file do not exist");
            Outcome.Failed = true;
            return;
        }

        ShowStatus("Checksumme wird erstellt...", "Creating checksum...");
        hm1.SetAlgorithm(m_port.TypeEntry(selected));
        if (text) {
            hm1.HashText(bytes);
        } else {
            HashFileAsLongWork(*this, path, FileWorkInfo(*this));
        }
        // Field and generated checksum change only once the digest exists.
        const std::string hex = hm1.DigestText(FormatHex);
        m_port.SetFieldText(text ? Field::Edit_Checksumme : Field::File_Checksumme, hex);
        GeneratedChecksum.TypeName = hm1.Algorithm();
        GeneratedChecksum.Value = hex;
        ShowStatus("Checksumme wurde erfolgreich erstellt", "Checksum successful created");
        m_port.EnableSaveButton(text ? SaveButton::Button_TextSpeichern : SaveButton::Button_DateiSpeichern);
    } catch (const EOperationCancelled&) {
        // Left as a failed read leaves it, with the cancel reported instead of an error.
        ReportCancelled(*this);
        Outcome.Failed = true;
    } catch (...) {
        Outcome.Failed = true;
        throw;
    }
}

}  // namespace quandrel
