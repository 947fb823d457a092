// Comparing a reference checksum with the text or the file, and the search over every type.
#include <algorithm>

#include "workbench/long_work.h"
#include "workbench/renderings.h"
#include "workbench/windows1252.h"
#include "workbench/workbench.h"

namespace quandrel {

namespace {

const char* const kMismatchGerman =
    "Die Checksumme unterscheidet sich von dem Text\r\n\r\nSollen alle verfügbaren Checksummen-Verfahren mit "
    "den Daten \r\nverglichen werden?";
const char* const kMismatchEnglish =
    "The checksum do not match with the text\r\n\r\nCompare the data with all available checksumtypes?";

}  // namespace

void Workbench::Button_TextVergleichenClick() { Compare(Source::Text); }

void Workbench::Button_DateiVergleichenClick() { Compare(Source::File); }

bool Workbench::MatchesReference(const std::string& reference) {
    // The renderings are Windows-1252 bytes; a reference that Windows-1252 cannot hold matches none.
    const std::optional<std::string> bytes = Utf8ToWindows1252(reference);
    if (!bytes) {
        return false;
    }
    for (int32_t formatId : kReferenceFormats) {
        if (hm1.DigestText(formatId) == *bytes) {
            return true;
        }
    }
    return false;
}

bool Workbench::TryType(Source source, int index, const std::string& reference, int remainingTypes) {
    std::string bytes;
    if (source == Source::Text) {
        std::optional<std::string> converted = TextBytes();
        if (!converted) {
            return false;
        }
        bytes = std::move(*converted);
    }
    ShowStatus("Referenz-Checksumme wird erstellt...", "Creating reference-checksum...");
    hm1.SetAlgorithm(m_port.TypeEntry(index));
    // The source is read afresh for every type tried.
    if (source == Source::Text) {
        hm1.HashText(bytes);
    } else {
        HashFileAsLongWork(*this, m_port.FieldText(Field::Edit_Dateipfad),
                           FileWorkInfo(*this, remainingTypes));
    }
    ShowStatus("Referenz-Checksumme wurde erfolgreich erstellt", "Reference-checksum successful created!");
    return MatchesReference(reference);
}

std::optional<int> Workbench::SearchMatchingType(Source source, const std::string& reference) {
    if (source == Source::File && SearchPlan == TypeSearch::OneRead) {
        return SearchFileInOneRead(reference);
    }
    const int count = m_port.TypeCount();
    for (int i = 0; i < count; ++i) {
        // The type being tried counts among the candidates left.
        if (TryType(source, i, reference, count - i)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> Workbench::SearchFileInOneRead(const std::string& reference) {
    const int count = m_port.TypeCount();
    if (count == 0) {
        return std::nullopt;
    }
    // The types to hash: those that could match, and the last one, whose digest the manager keeps
    // when none matches. Each class is hashed once, however many entries name it.
    const std::optional<std::string> referenceBytes = Utf8ToWindows1252(reference);
    std::vector<THashClass> entryClass(count);
    std::vector<bool> candidate(count);
    std::vector<THashClass> classes;
    for (int i = 0; i < count; ++i) {
        entryClass[i] = HashClassOfName(m_port.TypeEntry(i));
        candidate[i] =
            i == count - 1 || (referenceBytes && CouldRender(*referenceBytes, entryClass[i]->DigestSize));
        if (candidate[i] && std::find(classes.begin(), classes.end(), entryClass[i]) == classes.end()) {
            classes.push_back(entryClass[i]);
        }
    }

    // The read stands where the one-by-one search reads for the first type: an error or a cancel
    // leaves the status and the manager as they would be left there.
    ShowStatus("Referenz-Checksumme wird erstellt...", "Creating reference-checksum...");
    hm1.SetAlgorithm(m_port.TypeEntry(0));
    const std::vector<ByteString> digests =
        HashFileWithEachAsLongWork(*this, m_port.FieldText(Field::Edit_Dateipfad), classes,
                                   FileWorkInfo(*this, static_cast<int>(classes.size())));

    // Then each type in list order, as if it had been hashed in its turn, up to the first match.
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            ShowStatus("Referenz-Checksumme wird erstellt...", "Creating reference-checksum...");
            hm1.SetAlgorithm(m_port.TypeEntry(i));
        }
        ShowStatus("Referenz-Checksumme wurde erfolgreich erstellt",
                   "Reference-checksum successful created!");
        if (candidate[i]) {
            const auto at = std::find(classes.begin(), classes.end(), entryClass[i]) - classes.begin();
            hm1.AdoptDigest(digests[at]);
            if (MatchesReference(reference)) {
                return i;
            }
        }
    }
    return std::nullopt;
}

void Workbench::Compare(Source source) {
    const bool text = source == Source::Text;
    const char* const area = text ? "text" : "file";
    try {
        // Input checks, in order: the source, the reference, the type.
        if (text) {
            if (m_port.FieldText(Field::Memo_Text).empty()) {
                ShowMessageBox("Es wurde kein Text eingegeben", "The textbox is empty", mtError, Buttons::Ok);
                WriteErrorLog("text", "empty textbox");
                Outcome.Failed = true;
                return;
            }
        } else if (!m_files.Exists(m_port.FieldText(Field::Edit_Dateipfad))) {
            ShowMessageBox("Es wurde keine Datei ausgewählt", "No file to compare selected", mtError,
                           Buttons::Ok);
            WriteErrorLog("file", "no file to compare selected");
            Outcome.Failed = true;
            return;
        }
        const std::string reference =
            m_port.FieldText(text ? Field::Edit_Checksumme : Field::File_Checksumme);
        if (reference.empty()) {
            ShowMessageBox("Es wurde keine Checksumme eingegeben", "No checksum entered", mtError,
                           Buttons::Ok);
            WriteErrorLog(area, text ? "No checksum entered" : "no checksum entered");
            Outcome.Failed = true;
            return;
        }
        const int selected = m_port.SelectedType();
        if (selected < 0) {
            const int answer = ShowMessageBox(
                "Es wurde kein Checksummen-Verfahren ausgewählt\r\nSoll das passende Verfahren automatisch "
                "ermittelt "
                "werden?",
                text ? "No checksummtype selected.\r\nSearching a fitting checksumtype automaticaly?"
                     : "No checksummentype selected.\r\nSearching a fitting checksumtype automaticly?",
                mtConfirmation, Buttons::YesNo);
            if (answer != mrYes) {
                Outcome.NoMatch = true;
                return;
            }
        }
        if (text && !TextBytes()) {
            RefuseText();
            return;
        }

        if (selected >= 0) {
            if (TryType(source, selected, reference)) {
                ShowMessageBox(text ? "Die Checksumme stimmt mit dem Text überein"
                                    : "Die Checksumme stimmt mit der Datei überein",
                               text ? "The checksum match with the text" : "The checksum match with the file",
                               mtInformation, Buttons::Ok);
                return;
            }
            // Text mode logs the mismatch before asking; File mode only once the search goes ahead.
            const std::string mismatch =
                "checksum do not match with checksumtype: " + m_port.TypeEntry(selected);
            if (text) {
                WriteErrorLog("other", mismatch);
            }
            if (ShowMessageBox(kMismatchGerman, kMismatchEnglish, mtConfirmation, Buttons::YesNo) == mrNo) {
                Outcome.NoMatch = true;
                return;
            }
            if (!text) {
                WriteErrorLog("other", mismatch);
            }
        }

        const std::optional<int> found = SearchMatchingType(source, reference);
        if (found) {
            const std::string name = m_port.TypeEntry(*found);
            ShowMessageBox("Die Checksumme stimmt mit folgendem Checksummen-Verfahren überein:\r\n" + name,
                           "The checksum match with following checksumtype\r\n" + name, mtInformation,
                           Buttons::Ok);
            if (!text) {
                WriteErrorLog("file", "checksum matches with checksumtype: " + name);
            }
            m_port.SelectType(*found);
            if (selected >= 0) {
                Outcome.OtherTypeMatched = true;
            }
        } else {
            ShowMessageBox("Die Checksumme stimmt mit keinem der verfügbaren Checksummen-Verfahren überein.",
                           "The checksum do not match with any checksumtype", mtError, Buttons::Ok);
            WriteErrorLog(area, "the checksum do not match with any checksumtype");
            m_port.SelectType(-1);
            Outcome.NoMatch = true;
        }
    } catch (const EOperationCancelled&) {
        // Left as a failed read leaves it: the selection stays, the cancel is reported.
        ReportCancelled(*this);
        Outcome.Failed = true;
    } catch (...) {
        Outcome.Failed = true;
        throw;
    }
}

}  // namespace quandrel
