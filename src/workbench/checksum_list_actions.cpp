// What the list's actions do with the rows: copy, open in the main window, remove, verify with a
// list, add files, save as a list.
#include <algorithm>
#include <filesystem>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "sums/list_types.h"
#include "sums/names.h"
#include "workbench/checksum_list.h"
#include "workbench/list_paths.h"
#include "workbench/windows1252.h"

namespace quandrel {

using list_paths::FolderOf;
using list_paths::IsFolder;

namespace {

// The name a saved list writes for path: relative to the list's folder when the file lies below
// it, the whole path otherwise.
std::string NameInList(const std::string& path, const std::string& listFolder) {
    // Both paths are compared as text only: made absolute against the current directory and rid of
    // "." and "..", with no symbolic link followed.
    const std::filesystem::path file = std::filesystem::absolute(path).lexically_normal();
    const std::filesystem::path folder = std::filesystem::absolute(listFolder).lexically_normal();
    const std::filesystem::path relative = file.lexically_relative(folder);
    // The first component decides. For the folder /data, /data/a/x.bin gives "a/x.bin", while
    // /other/x.bin gives "../other/x.bin" and is therefore written whole. Comparing a component,
    // not a prefix, keeps a file named "..x" below the folder relative.
    if (relative.empty() || *relative.begin() == "..") {
        return file.string();
    }
    return relative.string();
}

}  // namespace

void ChecksumList::CopyChecksum(size_t row) {
    // A row without a computed checksum leaves the clipboard as it is, so waiting or missing rows
    // need no check by the caller.
    if (row < m_rows.size() && !m_rows[row].Computed.empty()) {
        m_port.CopyText(m_rows[row].Computed);
    }
}

void ChecksumList::OpenInMainWindow(size_t index) {
    if (index >= m_rows.size()) {
        return;
    }
    const ListRow& row = m_rows[index];
    std::string typeName;
    std::string checksum;
    if (row.Class != nullptr) {
        typeName = HashTypeName(row.Class);
        // The list's checksum goes before the computed one, so that the main window is given the
        // value the file should have. A row without a list has only the computed one.
        const std::string& hex = !row.Expected.empty() ? row.Expected : row.Computed;
        // Going through the digest turns the list's spelling into plain hex. If no digest comes
        // out, the type is still handed over, with an empty checksum.
        const std::string digest = sums::DigestOfListHex(row.Class, hex);
        if (!digest.empty()) {
            checksum = EncodeDigest(digest, FormatHex);
        }
    }
    m_port.OpenInMainWindow(row.Path, typeName, checksum);
}

void ChecksumList::RemoveRows(std::vector<size_t> rows) {
    // Jobs and reports name rows by index, so erasing a row during a run would shift the rows they
    // point to.
    if (Running()) {
        return;
    }
    // Sorting is needed for unique to find duplicates, and a duplicate left in would erase the
    // next row as well.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Going from the back keeps the remaining indices valid: of rows 1 and 3, erasing 3 first
    // leaves 1 where it was. The port is told row by row in the same order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < m_rows.size()) {
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*it));
            m_port.RowsRemoved(*it, 1);
        }
    }
    // Poll announces rows from m_firstNew on. Were it left at 5 after two of five rows went, the
    // next two rows added would bring the size to 5 only and never be announced.
    m_firstNew = m_rows.size();
}

void ChecksumList::VerifyWithList() {
    if (const std::optional<std::string> list =
            m_port.ExecuteOpenDialog(Text(MessageId::ListOpenTitle), Text(MessageId::ListOpenFilter))) {
        // Taken before AddList appends its rows: a list opened into an empty window also replaces
        // the item the title names.
        const size_t before = m_rows.size();
        if (!AddList(*list)) {
            m_port.MessageBox(Text(MessageId::ListHasNoLines, {BytesToUtf8Lossy(*list)}), mtError,
                              Buttons::Ok);
            return;
        }
        if (m_shownItem.empty() || before == 0) {
            m_shownItem = *list;
        }
        // No item is passed, since AddList has already made the rows; the call is for the start of
        // the hashing.
        AddItems({});
    }
}

void ChecksumList::AddFilesByDialog() {
    if (const std::optional<std::string> file =
            m_port.ExecuteOpenDialog(Text(MessageId::ListAddTitle), Text(MessageId::ChooseFileFilter))) {
        AddItems({*file});
    }
}

bool ChecksumList::SaveList() {
    // The first type found becomes common, and any other type after it sets mixed: SHA256, SHA256,
    // MD5 gives SHA256 and mixed. Row results are not looked at here; SaveListAs leaves out failed
    // rows and shows the same message if none remains.
    THashClass common = nullptr;
    bool mixed = false;
    for (const ListRow& row : m_rows) {
        if (row.Class != nullptr && !row.Computed.empty()) {
            mixed = mixed || (common != nullptr && common != row.Class);
            common = common == nullptr ? row.Class : common;
        }
    }
    if (common == nullptr) {
        m_port.MessageBox(Text(MessageId::ListNothingToSave), mtInformation, Buttons::Ok);
        return false;
    }
    ListSaveDialog dialog;
    dialog.Title = Text(MessageId::ListSaveTitle);
    dialog.Filter = Text(MessageId::ListSaveFilter);
    const std::string folder = m_shownItem.empty()
                                   ? std::string()
                                   : (IsFolder(m_shownItem) ? m_shownItem + "/" : FolderOf(m_shownItem));
    // A type that the other checksum programs know gives the list their name (SHA256SUMS); the
    // others, tagged with their class names, a plain one.
    const std::string tag = sums::BsdTag(common);
    const bool knownTag = tag.find('_') == std::string::npos;
    dialog.FileName = folder + (mixed || !knownTag ? std::string("CHECKSUMS") : tag + "SUMS");
    if (!m_port.ExecuteSaveDialog(dialog) || dialog.FileName.empty()) {
        return false;
    }
    // The question is asked only here; SaveListAs replaces an existing file without one.
    if (m_files.Exists(dialog.FileName) &&
        m_port.MessageBox(Text(MessageId::OverwriteFile), mtWarning, Buttons::YesNo) != mrYes) {
        return false;
    }
    // A list of several types names each line's type, or the lines could not be read back.
    return SaveListAs(dialog.FileName, dialog.FilterIndex == 2 || mixed ? ListForm::Bsd : ListForm::Gnu);
}

bool ChecksumList::SaveListAs(const std::string& path, ListForm form) {
    // Made absolute first, so that a bare file name still has a folder the names can be relative
    // to.
    const std::string folder = FolderOf(std::filesystem::absolute(path).string());
    std::string content;
    size_t written = 0;
    size_t skipped = 0;
    for (const ListRow& row : m_rows) {
        // A failed row's new checksum would make the changed file pass the next check.
        if (row.Class == nullptr || row.Computed.empty() ||
            (row.Result != RowResult::Ok && row.Result != RowResult::Computed)) {
            ++skipped;
            continue;
        }
        const std::string name = NameInList(row.Path, folder);
        // As in GNU lists, a backslash at the start of the line tells the reader that the name is
        // escaped. It stands before the checksum or the tag, so both forms share it.
        const bool escaped = sums::NeedsEscape(name);
        const std::string shown = escaped ? sums::EscapeName(name) : name;
        content += escaped ? "\\" : "";
        if (form == ListForm::Bsd) {
            content += sums::BsdTag(row.Class) + " (" + shown + ") = " + row.Computed + "\n";
        } else {
            content += row.Computed + "  " + shown + "\n";
        }
        ++written;
    }
    // The content is built in full before the file is touched, so an existing list stays as it was
    // when no row can be saved.
    if (written == 0) {
        m_port.MessageBox(Text(MessageId::ListNothingToSave), mtInformation, Buttons::Ok);
        return false;
    }
    if (!m_files.Replace(path, content)) {
        m_port.MessageBox(Text(MessageId::ListNotSaved, {BytesToUtf8Lossy(path)}), mtError, Buttons::Ok);
        return false;
    }
    // The path is the system's bytes and need not be UTF-8; it is converted for the message only,
    // while Replace gets it unchanged.
    std::string status = Text(MessageId::ListSaved, {std::to_string(written), BytesToUtf8Lossy(path)});
    if (skipped > 0) {
        status += ' ';
        status += Text(MessageId::ListRowsNotSaved, {std::to_string(skipped)});
    }
    m_port.SetStatusText(status);
    return true;
}

}  // namespace quandrel
