// Creating the checksum of the text (Text mode) or of the file (File mode).
#include "workbench/long_work.h"
#include "workbench/memo_text.h"
#include "workbench/source_rules.h"
#include "workbench/workbench.h"

namespace quandrel {

void Workbench::Button_TextErstellenClick() { CreateChecksum(Source::Text); }

void Workbench::Button_DateiErstellenClick() { CreateChecksum(Source::File); }

// Nothing is returned when the memo holds a character that Windows-1252 lacks; CreateChecksum then
// calls RefuseText and stops before anything is hashed.
std::optional<std::string> Workbench::TextBytes() {
    return MemoTextBytes(m_port.FieldText(Field::Memo_Text));
}

void Workbench::RefuseText() {
    Refuse(MessageId::TextOutsideWindows1252, "text", "text contains characters outside Windows-1252");
}

// The box comes first, so the user sees the refusal even when WriteErrorLog throws EWriteError
// because the log cannot be written. In that case the last line is skipped, and
// RunReportingOutcome marks the failure instead.
void Workbench::Refuse(MessageId id, const char* area, const std::string& logMessage) {
    ShowMessageBox(id, mtError, Buttons::Ok);
    WriteErrorLog(area, logMessage);
    m_outcome.Failed = true;
}

// A cancel ends here, while every other exception is marked as a failure and passed on to the
// caller. A refusal inside the operation returns normally, having set Failed itself.
void Workbench::RunReportingOutcome(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const EOperationCancelled&) {
        // Left as a failed read leaves it, with the cancel reported instead of an error.
        ReportCancelled(*this);
        m_outcome.Failed = true;
    } catch (...) {
        m_outcome.Failed = true;
        throw;
    }
}

void Workbench::HashSource(Source source, const std::string& textBytes, const std::string& path,
                           int remainingTypes) {
    if (source == Source::Text) {
        hm1.HashText(textBytes);
    } else {
        HashFileAsLongWork(*this, path, FileWorkInfo(*this, remainingTypes));
    }
}

// Validation comes first and each refusal returns early, so a refused run leaves the checksum
// field, GeneratedChecksum and the save button as they were. A throw while hashing leaves them
// alone too.
void Workbench::CreateChecksum(Source source) {
    const SourceRules& rules = RulesOf(source);
    RunReportingOutcome([&] {
        // The type is checked before the file.
        const int selected = m_port.SelectedType();
        if (selected < 0) {
            Refuse(MessageId::NoTypeSelected, rules.LogArea, "No checksumtype selected");
            return;
        }
        std::string bytes;
        // Read in Text mode as well, where HashSource ignores it.
        const std::string path = m_port.FieldText(Field::Edit_Dateipfad);
        if (source == Source::Text) {
            std::optional<std::string> converted = TextBytes();
            if (!converted) {
                RefuseText();
                return;
            }
            bytes = std::move(*converted);
        } else if (!m_files.Exists(path)) {
            Refuse(MessageId::SelectedFileMissing, "file", "the selected file do not exist");
            return;
        }

        ShowStatus(MessageId::CreatingChecksum);
        // The type must be set before HashSource, since the digest read below belongs to the
        // algorithm hm1 holds.
        hm1.SetAlgorithm(m_port.TypeEntry(selected));
        HashSource(source, bytes, path);
        // Field and generated checksum change only once the digest exists.
        const std::string hex = hm1.DigestText(FormatHex);
        m_port.SetFieldText(rules.ChecksumField, hex);
        GeneratedChecksum.TypeName = hm1.Algorithm();
        GeneratedChecksum.Value = hex;
        ShowStatus(MessageId::ChecksumCreated);
        // Reached only after a digest was shown, so there is something to save.
        m_port.EnableSaveButton(rules.Save);
    });
}

}  // namespace quandrel
