#include "workbench/checksum_list.h"

#include <algorithm>
#include <cerrno>

#include "hash/hash_types.h"
#include "signatures/signed_list.h"
#include "sums/folder_walk.h"
#include "sums/input_file.h"
#include "sums/line_source.h"
#include "sums/list_line.h"
#include "sums/list_lookup.h"
#include "sums/list_reader.h"
#include "sums/list_types.h"
#include "workbench/list_paths.h"
#include "workbench/windows1252.h"

namespace quandrel {

using list_paths::BaseName;
using list_paths::FolderOf;
using list_paths::IsFolder;
using list_paths::SizeOf;

ChecksumList::ChecksumList(ListPort& port, bool german, FileAccess* files)
    : m_port(port),
      m_files(files != nullptr ? *files : SystemFileAccess()),
      m_german(german),
      m_fileTypes{sums::ClassOfTypeName("SHA256")} {
    SetLanguage(german);
}

ChecksumList::~ChecksumList() {
    Cancel();
    if (m_worker.joinable()) {
        m_worker.join();
    }
    if (m_walker.joinable()) {
        m_walker.join();
    }
}

std::string ChecksumList::Text(MessageId id, std::initializer_list<std::string_view> arguments) const {
    return Localized(id, m_german, arguments);
}

void ChecksumList::SetLanguage(bool german) {
    m_german = german;
    for (const LanguageText& row : kListWindowTexts) {
        m_port.SetControlText(row.Control, row.Property, german ? row.German : row.English);
    }
    UpdateTitle();
    if (!m_rows.empty()) {
        m_port.RowsChanged(0, m_rows.size() - 1);
    }
}

void ChecksumList::UpdateTitle() {
    m_title = m_shownItem.empty() ? Text(MessageId::ListWindowTitle)
                                  : Text(MessageId::ListWindowTitleOf, {BytesToUtf8Lossy(m_shownItem)});
    m_port.SetTitle(m_title);
}

std::string ChecksumList::ResultText(RowResult result) const {
    static constexpr MessageId kTexts[] = {
        MessageId::RowWaiting, MessageId::RowBusy,    MessageId::RowComputed,   MessageId::RowOk,
        MessageId::RowFailed,  MessageId::RowMissing, MessageId::RowUnreadable, MessageId::RowNotChecked};
    static_assert(std::size(kTexts) == static_cast<size_t>(RowResult::Count), "a text for every result");
    return Text(kTexts[static_cast<size_t>(result)]);
}

std::string ChecksumList::TypeText(const ListRow& row) const {
    return row.Class != nullptr ? HashTypeName(row.Class) : std::string("?");
}

void ChecksumList::AddItems(const std::vector<std::string>& items) {
    const size_t before = m_rows.size();
    for (const std::string& item : items) {
        if (IsFolder(item)) {
            std::string folder = item;
            while (folder.size() > 1 && folder.back() == '/') {
                folder.pop_back();
            }
            const std::lock_guard lock(m_mutex);
            m_folders.push_back(std::move(folder));
        } else if (!AddList(item)) {
            AddFile(item, BaseName(item), SizeOf(item));
        }
        if (m_shownItem.empty() && (IsFolder(item) || m_rows.size() > before)) {
            m_shownItem = items.size() == 1 ? item : FolderOf(item);
            while (m_shownItem.size() > 1 && m_shownItem.back() == '/') {
                m_shownItem.pop_back();
            }
        }
    }
    UpdateTitle();
    if (m_rows.size() > m_firstNew) {
        m_port.RowsInserted(m_firstNew, m_rows.size() - m_firstNew);
        m_firstNew = m_rows.size();
    }
    StartIfIdle();
    bool walk = false;
    {
        const std::lock_guard lock(m_mutex);
        walk = !m_folders.empty() && !m_walker.joinable();
        if (walk) {
            m_walkerDone = false;
        }
    }
    if (walk) {
        m_walkCancelled.store(false);
        m_walker = std::thread([this] { Walk(); });
        ShowProgress();
    }
}

namespace {

// Ends a walk from inside its visitor once the user has cancelled.
struct WalkCancelled {};

// Files found per batch handed to the window's thread.
constexpr size_t kWalkBatch = 512;

}  // namespace

void ChecksumList::Walk() {
    std::vector<Walked> found;
    const auto handOver = [&] {
        const std::lock_guard lock(m_mutex);
        if (!m_walkCancelled.load()) {
            m_walked.insert(m_walked.end(), std::make_move_iterator(found.begin()),
                            std::make_move_iterator(found.end()));
        }
        found.clear();
    };
    for (;;) {
        std::string base;
        {
            const std::lock_guard lock(m_mutex);
            // Folders added after a Cancel wait for the next walker.
            if (m_folders.empty() || m_walkCancelled.load()) {
                m_walkerDone = true;
                return;
            }
            base = std::move(m_folders.front());
            m_folders.pop_front();
        }
        try {
            sums::WalkFolder(base, [&](const sums::WalkEvent& event) {
                if (m_walkCancelled.load(std::memory_order_relaxed)) {
                    throw WalkCancelled();
                }
                if (event.What != sums::WalkEvent::Kind::File) {
                    return;
                }
                std::string name =
                    event.Path.size() > base.size() + 1 ? event.Path.substr(base.size() + 1) : event.Path;
                found.push_back({event.Path, std::move(name), SizeOf(event.Path)});
                if (found.size() >= kWalkBatch) {
                    handOver();
                }
            });
        } catch (const WalkCancelled&) {
        }
        handOver();
    }
}

void ChecksumList::TakeWalkedFiles() {
    std::vector<Walked> walked;
    bool done = false;
    {
        const std::lock_guard lock(m_mutex);
        walked.swap(m_walked);
        done = m_walkerDone;
    }
    for (Walked& file : walked) {
        AddFile(file.Path, file.Name, file.Size);
    }
    if (done && m_walker.joinable()) {
        m_walker.join();
        AddItems({});  // folders added after the walker found none left
        if (!Running()) {
            m_continueRun = false;
            ShowProgress();
            ShowSummary();
        }
    } else if (!walked.empty()) {
        StartIfIdle();
    }
}

void ChecksumList::AddFile(const std::string& path, const std::string& name, int64_t size) {
    const size_t first = m_rows.size();
    for (THashClass cls : m_fileTypes) {
        ListRow row;
        row.Name = name;
        row.Path = path;
        row.Class = cls;
        row.Size = size;
        m_rows.push_back(std::move(row));
    }
    Enqueue(first, m_fileTypes.size());
}

namespace {

// Where a list's name is; a name written on Windows ("docs\\file") means "docs/file" where no file
// has the name as written.
std::string PathOfName(const std::string& folder, const std::string& name) {
    const std::string path = name.starts_with('/') ? name : folder + name;
    if (name.find('\\') == std::string::npos || sums::OpenInput(path, true).Error != ENOENT) {
        return path;
    }
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return slashed.starts_with('/') ? slashed : folder + slashed;
}

// Whether the file may be a sums list, from its name or its first line: a checksum line, a
// comment, or the start of a signed list. Anything else (an ISO, a picture) is a file to hash,
// and is not read further.
bool MayBeList(const std::string& path, const sums::ListNameHint& hint) {
    if (hint.Class != nullptr || hint.Sfv) {
        return true;
    }
    sums::OpenedInput input = sums::OpenInput(path, true);
    if (!input.Stream) {
        return false;
    }
    try {
        sums::LineSource lines(*input.Stream);
        std::string text;
        bool tooLong = false;
        while (lines.Next(text, tooLong)) {
            if (tooLong) {
                return false;
            }
            if (text.starts_with("-----BEGIN PGP SIGNED MESSAGE-----") ||
                text.starts_with("untrusted comment:")) {
                return true;
            }
            if (!text.empty() && !text.starts_with('#')) {
                break;
            }
        }
        // The first entry of any layout (a hashdeep row comes after its header lines).
        input.Stream->SeekToStart();
        sums::ListReader reader(*input.Stream, sums::FormatOfList(path, nullptr));
        sums::ListLine line;
        return reader.Next(line) && line.What == sums::ListLine::Kind::Entry;
    } catch (const EFileError&) {
    }
    return false;
}

}  // namespace

bool ChecksumList::AddList(const std::string& list) {
    const sums::ListNameHint hint = sums::HintOfListName(list);
    if (!MayBeList(list, hint)) {
        return false;
    }
    sums::OpenedInput input = sums::OpenInput(list, true);
    if (!input.Stream) {
        return false;
    }
    std::vector<ListRow> found;
    size_t malformed = 0;
    const std::string folder = FolderOf(list);
    try {
        // Only the signed text of a signed list is read as its lines.
        signatures::SignedList signedList = signatures::OpenSignedList(list, std::move(input.Stream), {});
        sums::ListReader reader(*signedList.Stream, sums::FormatOfList(list, nullptr));
        for (sums::ListLine line; reader.Next(line);) {
            if (line.What == sums::ListLine::Kind::Malformed) {
                // A file whose lines are not checksum lines is a file to hash, unless its name says
                // it is a list.
                if (hint.Class == nullptr && !hint.Sfv && !signedList.Signed) {
                    return false;
                }
                ++malformed;
                continue;
            }
            if (line.What != sums::ListLine::Kind::Entry || line.Name == "-") {
                continue;
            }
            ListRow row;
            row.Name = line.Name;
            row.Path = PathOfName(folder, line.Name);
            row.Class = line.Class;
            row.Expected = line.Hex;
            found.push_back(std::move(row));
        }
        if (found.empty() && !signedList.Signed) {
            return false;
        }
        if (signedList.Signed) {
            ShowSignatureOf(list, signedList.Verdict);
            // A bad signature verifies nothing: the list was changed after signing, or forged.
            if (signedList.Verdict.What == signatures::Verdict::Kind::Bad) {
                return true;
            }
        }
    } catch (const EFileError&) {
        return false;
    }
    for (ListRow& row : found) {
        AppendRow(std::move(row));
    }
    if (malformed > 0) {
        m_port.SetStatusText(Text(MessageId::ListMalformedLines, {std::to_string(malformed)}));
    }
    return true;
}

void ChecksumList::ShowSignatureOf(const std::string& list, const signatures::Verdict& verdict) {
    using Kind = signatures::Verdict::Kind;
    const std::string key = verdict.Fingerprint;
    std::string text;
    switch (verdict.What) {
        case Kind::Good: {
            const MessageId known = verdict.Format != signatures::SignatureFormat::OpenPgp
                                        ? MessageId::SignatureKeyFile
                                    : verdict.Certified ? MessageId::SignatureCertified
                                                        : MessageId::SignatureKeyPresent;
            text = Text(MessageId::ListSignatureGood, {BytesToUtf8Lossy(verdict.Signer), key, Text(known)});
            break;
        }
        case Kind::Bad:
            text = Text(MessageId::ListSignatureBad, {signatures::FormatName(verdict.Format)});
            break;
        case Kind::KeyMissing:
            text = Text(MessageId::ListSignatureKeyMissing,
                        {key, verdict.Format == signatures::SignatureFormat::OpenPgp
                                  ? "gpg --recv-keys " + key
                                  : "quandrel -c --keyring KEY.pub LIST"});
            break;
        case Kind::KeyExpired:
            text = Text(MessageId::ListSignatureKeyExpired, {key});
            break;
        case Kind::KeyRevoked:
            text = Text(MessageId::ListSignatureKeyRevoked, {key});
            break;
        case Kind::Failed:
        case Kind::None:
            text = Text(MessageId::ListSignatureNotChecked, {verdict.Detail});
            break;
    }
    const bool good = verdict.What == Kind::Good;
    m_signatureText += (m_signatureText.empty() ? "" : "\n") + BytesToUtf8Lossy(BaseName(list)) + ": " + text;
    m_signatureTrusted = (m_signatureTrusted || m_signatureLines == 0) && good;
    ++m_signatureLines;
    m_port.ShowSignature(m_signatureText, m_signatureTrusted);
}

void ChecksumList::AppendRow(ListRow row) {
    row.Size = SizeOf(row.Path);
    m_rows.push_back(std::move(row));
    Enqueue(m_rows.size() - 1);
}

void ChecksumList::Enqueue(size_t first, size_t count) {
    const ListRow& row = m_rows[first];
    Job job;
    job.Row = first;
    job.Count = count;
    job.Bytes = std::max<int64_t>(row.Size, 0);
    // Unique over all rows, so that a result for a row that has since been made anew at the same
    // index is never taken for its own.
    job.Generation = ++m_generations;
    job.Path = row.Path;
    if (count > 1 || row.Class != nullptr) {
        for (size_t i = first; i < first + count; ++i) {
            job.Classes.push_back(m_rows[i].Class);
        }
    } else {
        job.Classes = sums::SearchedTypesFor(row.Expected.size());
    }
    if (!row.Expected.empty()) {
        for (THashClass cls : job.Classes) {
            job.Expected.push_back(sums::DigestOfListHex(cls, row.Expected));
        }
    }
    for (size_t i = first; i < first + count; ++i) {
        m_rows[i].Generation = job.Generation;
        m_rows[i].Result = RowResult::Waiting;
        m_rows[i].Computed.clear();
        m_rows[i].Error = 0;
    }
    const std::lock_guard lock(m_mutex);
    m_filesInRun += count;
    m_bytesInRun += job.Bytes;
    m_jobs.push_back(std::move(job));
}

size_t ChecksumList::RowsOfFile(size_t first) const {
    size_t last = first + 1;
    while (last < m_rows.size() && m_rows[last].Expected.empty() && m_rows[last].Path == m_rows[first].Path &&
           m_rows[last].Name == m_rows[first].Name) {
        ++last;
    }
    return last - first;
}

void ChecksumList::StartIfIdle() {
    // A running thread takes the new jobs; one that has ended (or was cancelled) leaves them to
    // the next run, which Poll starts once it has taken the last results.
    if (m_worker.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        if (m_jobs.empty()) {
            return;
        }
        // Hashing that caught up with a walk goes on as the same run: the figures keep counting.
        if (!m_continueRun) {
            m_filesInRun = 0;
            m_bytesInRun = 0;
            for (const Job& job : m_jobs) {
                m_filesInRun += job.Count;
                m_bytesInRun += job.Bytes;
            }
        }
        m_workerDone = false;
    }
    if (m_continueRun) {
        m_bytesBeforeRun += m_bytesDone.load();
    } else {
        m_filesDone = 0;
        m_bytesBeforeRun = 0;
        m_wasCancelled = false;
        m_runStart = std::chrono::steady_clock::now();
    }
    m_continueRun = false;
    m_cancelled.store(false);
    m_bytesDone.store(0);
    m_worker = std::thread([this] { Work(); });
    ShowProgress();
}

void ChecksumList::SetFileTypes(std::vector<THashClass> types) {
    std::erase(types, nullptr);
    if (types.empty() || types == m_fileTypes) {
        return;
    }
    m_fileTypes = std::move(types);
    // Rows waiting for the hasher are taken back; a file already being hashed with the old types
    // sends results that Poll drops, as their generation is given to no row again.
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_jobs, [this](const Job& job) {
            const bool again = m_rows[job.Row].Expected.empty();
            if (again) {
                m_bytesInRun -= job.Bytes;
                m_filesInRun -= job.Count;
            }
            return again;
        });
    }
    // The files without a list are made anew with a row for each type, where they stood.
    std::vector<ListRow> rows;
    std::vector<std::pair<size_t, size_t>> files;  // first row and count of each file to hash
    for (size_t i = 0; i < m_rows.size();) {
        if (!m_rows[i].Expected.empty()) {
            rows.push_back(std::move(m_rows[i]));
            ++i;
            continue;
        }
        const size_t count = RowsOfFile(i);
        files.emplace_back(rows.size(), m_fileTypes.size());
        for (THashClass cls : m_fileTypes) {
            ListRow row;
            row.Name = m_rows[i].Name;
            row.Path = m_rows[i].Path;
            row.Class = cls;
            row.Size = m_rows[i].Size;
            rows.push_back(std::move(row));
        }
        i += count;
    }
    if (files.empty()) {
        return;
    }
    m_rows = std::move(rows);
    for (const auto& [first, count] : files) {
        Enqueue(first, count);
    }
    // The port knows the rows up to m_firstNew.
    if (m_firstNew == m_rows.size()) {
        m_port.RowsChanged(0, m_rows.size() - 1);
    } else {
        if (m_firstNew > 0) {
            m_port.RowsRemoved(0, m_firstNew);
        }
        m_port.RowsInserted(0, m_rows.size());
    }
    m_firstNew = m_rows.size();
    StartIfIdle();
}

}  // namespace quandrel
