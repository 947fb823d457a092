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
        // A file named as a list of one type (x.sha256, MD5SUMS) without a line of it: say where
        // it went wrong instead of the checksum file's version message.
        if (found.ListType == nullptr || found.FirstUnreadable == 0) {
            return std::nullopt;
        }
        const std::string tag = sums::BsdTag(found.ListType);
        ShowMessageBox(MessageId::ListUnreadable, mtError, Buttons::Ok,
                       {shownList, std::to_string(found.FirstUnreadable), tag,
                        std::to_string(found.ListType->DigestSize * 2)});
        WriteErrorLog("other", "Can´t open checksum-list: line " + std::to_string(found.FirstUnreadable) +
                                   " is no " + tag + " checksum line");
        return false;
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
    // BLAKE2b or BLAKE3 of another length than the listed types' (b2sum -l, b3sum -l): no type of
    // the list can confirm it, and a search would report a mismatch that is none.
    if (found.Class != nullptr && index < 0) {
        const std::string type = HashTypeName(found.Class);
        ShowMessageBox(MessageId::ListTypeNotListed, mtError, Buttons::Ok, {shownList, type});
        WriteErrorLog("other", "Can´t open checksum-list: the type " + type + " is not in the type list");
        return false;
    }
    Radio_Datei1Click();
    m_port.SelectType(index);
    m_port.SetFieldText(Field::File_Checksumme, value);
    return true;
}

}  // namespace quandrel
