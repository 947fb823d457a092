// Loading a sums list as the reference of the current file: what Load does with a file that has
// no [Info] section but reads as a list of checksums.
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "signatures/signed_list.h"
#include "sums/list_lookup.h"
#include "sums/list_types.h"
#include "workbench/ini_store.h"
#include "workbench/windows1252.h"
#include "workbench/workbench.h"

namespace quandrel {

std::optional<bool> Workbench::LoadSumsList(const std::string& name) {
    if (IniFile::Load(m_files, name).HasSection("Info")) {
        return std::nullopt;
    }
    const std::string file = m_port.FieldText(Field::Edit_Dateipfad);
    const std::string shownList = BytesToUtf8Lossy(name);
    sums::ListLookup found;
    {
        // The list is read once: its signed text is what is looked up.
        signatures::SignedList list = signatures::OpenSignedList(name, m_files.OpenForReading(name), {});
        if (list.Signed && !ReportListSignature(shownList, list.Verdict)) {
            return false;
        }
        found = sums::FindListEntry(*list.Stream, name, file);
        if (!found.IsList) {
            m_signatureStatus.reset();
        }
    }
    if (!found.IsList) {
        return std::nullopt;
    }
    // A list that holds nothing for the current file opens in the list window, where it is checked
    // whole.
    if ((file.empty() || !found.Found) && m_port.OpenList({name})) {
        m_signatureStatus.reset();
        return true;
    }
    if (file.empty()) {
        m_signatureStatus.reset();
        ShowMessageBox(MessageId::ListNeedsFile, mtError, Buttons::Ok, {shownList});
        WriteErrorLog("other", "Can´t open checksum-list: no file chosen");
        return false;
    }
    if (!found.Found) {
        m_signatureStatus.reset();
        const std::string shownFile = BytesToUtf8Lossy(file);
        ShowMessageBox(MessageId::ListHasNoLine, mtError, Buttons::Ok, {shownList, shownFile});
        WriteErrorLog("other", "Can´t open checksum-list: no line for the file " + shownFile);
        return false;
    }
    // The type from the line's tag or the list's name; without one the type stays unselected, so
    // that Compare searches for it. Lists write CRC-32 most significant byte first; the window
    // shows it the other way round.
    int index = -1;
    std::string value = found.Hex;
    if (found.Class != nullptr) {
        index = FindTypeIndex(HashTypeName(found.Class));
        value = EncodeDigest(sums::DigestOfListHex(found.Class, found.Hex), FormatHex);
    }
    Radio_Datei1Click();
    m_port.SelectType(index);
    m_port.SetFieldText(Field::File_Checksumme, value);
    return true;
}

}  // namespace quandrel
