#include "workbench/checksum_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "hash/formats.h"
#include "hash/hash_each.h"
#include "hash/hash_race.h"
#include "hash/hash_types.h"
#include "sums/folder_walk.h"
#include "sums/input_file.h"
#include "sums/line_source.h"
#include "sums/list_line.h"
#include "sums/list_lookup.h"
#include "sums/list_types.h"
#include "sums/names.h"
#include "sums/ordered_hasher.h"
#include "workbench/windows1252.h"

namespace quandrel {

namespace {

// Files between submission and delivery per hashing thread, as the GNU-style -c keeps them.
constexpr size_t kWindowPerThread = 16;

// A stream that ends the run at its next read once the user has cancelled.
class CancellableStream final : public TStream {
public:
    CancellableStream(std::unique_ptr<TStream> inner, const std::atomic<bool>& cancelled)
        : m_inner(std::move(inner)), m_cancelled(cancelled) {}

    int64_t Size() override { return m_inner->Size(); }
    void SeekToStart() override { m_inner->SeekToStart(); }
    int64_t Read(uint8_t* buffer, int64_t count) override {
        Check();
        return m_inner->Read(buffer, count);
    }
    bool ReadsAtOffsets() const override { return m_inner->ReadsAtOffsets(); }
    int64_t Position() override { return m_inner->Position(); }
    int64_t ReadAt(uint8_t* buffer, int64_t count, int64_t offset) override {
        Check();
        return m_inner->ReadAt(buffer, count, offset);
    }

private:
    void Check() const {
        if (m_cancelled.load(std::memory_order_relaxed)) {
            throw sums::ReadFailure(ECANCELED);
        }
    }

    std::unique_ptr<TStream> m_inner;
    const std::atomic<bool>& m_cancelled;
};

RowResult ResultOfError(int error) {
    if (error == ECANCELED) {
        return RowResult::NotChecked;
    }
    return error == ENOENT || error == ENOTDIR ? RowResult::Missing : RowResult::Unreadable;
}

int64_t SizeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)
               ? static_cast<int64_t>(status.st_size)
               : -1;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SizeText(int64_t bytes) {
    char text[32];
    const double value = static_cast<double>(bytes);
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes));
    } else if (bytes < (int64_t{1} << 20)) {
        std::snprintf(text, sizeof text, "%.1f KiB", value / 1024.0);
    } else if (bytes < (int64_t{1} << 30)) {
        std::snprintf(text, sizeof text, "%.1f MiB", value / (1024.0 * 1024.0));
    } else {
        std::snprintf(text, sizeof text, "%.2f GiB", value / (1024.0 * 1024.0 * 1024.0));
    }
    return text;
}

std::string DurationText(double seconds) {
    const long long whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

// The name a saved list writes for path: relative to the list's folder when the file lies below
// it, the whole path otherwise.
std::string NameInList(const std::string& path, const std::string& listFolder) {
    const std::filesystem::path file = std::filesystem::absolute(path).lexically_normal();
    const std::filesystem::path folder = std::filesystem::absolute(listFolder).lexically_normal();
    const std::filesystem::path relative = file.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..") {
        return file.string();
    }
    return relative.string();
}

}  // namespace

ChecksumList::ChecksumList(ListPort& port, bool german, FileAccess* files)
    : m_port(port),
      m_files(files != nullptr ? *files : SystemFileAccess()),
      m_german(german),
      m_fileType(sums::ClassOfTypeName("SHA256")) {
    SetLanguage(german);
}

ChecksumList::~ChecksumList() {
    Cancel();
    if (m_worker.joinable()) {
        m_worker.join();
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
            AddFolder(item);
        } else if (!AddList(item)) {
            AddFile(item, BaseName(item));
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
}

void ChecksumList::AddFolder(const std::string& folder) {
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    sums::WalkFolder(base, [&](const sums::WalkEvent& event) {
        if (event.What != sums::WalkEvent::Kind::File) {
            return;
        }
        const std::string name =
            event.Path.size() > base.size() + 1 ? event.Path.substr(base.size() + 1) : event.Path;
        AddFile(event.Path, name);
    });
}

void ChecksumList::AddFile(const std::string& path, const std::string& name) {
    ListRow row;
    row.Name = name;
    row.Path = path;
    row.Class = m_fileType;
    AppendRow(std::move(row));
}

bool ChecksumList::AddList(const std::string& list) {
    sums::OpenedInput input = sums::OpenInput(list, true);
    if (!input.Stream) {
        return false;
    }
    const sums::ListNameHint hint = sums::HintOfListName(list);
    sums::ListLineReader reader(hint.Class, hint.Sfv);
    sums::LineSource lines(*input.Stream);
    std::vector<ListRow> found;
    size_t malformed = 0;
    std::string text;
    bool tooLong = false;
    const std::string folder = FolderOf(list);
    try {
        while (lines.Next(text, tooLong)) {
            sums::ListLine line;
            if (tooLong) {
                line.What = sums::ListLine::Kind::Malformed;
            } else {
                line = reader.Parse(text);
            }
            if (line.What == sums::ListLine::Kind::Malformed) {
                // A file whose lines are not checksum lines is a file to hash, unless its name says
                // it is a list.
                if (hint.Class == nullptr && !hint.Sfv) {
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
            row.Path = !line.Name.empty() && line.Name.front() == '/' ? line.Name : folder + line.Name;
            row.Class = line.Class;
            row.Expected = line.Hex;
            found.push_back(std::move(row));
        }
    } catch (const EFileError&) {
        return false;
    }
    if (found.empty()) {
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

void ChecksumList::AppendRow(ListRow row) {
    row.Size = SizeOf(row.Path);
    m_rows.push_back(std::move(row));
    Enqueue(m_rows.size() - 1);
}

void ChecksumList::Enqueue(size_t index) {
    ListRow& row = m_rows[index];
    Job job;
    job.Row = index;
    job.Generation = ++row.Generation;
    job.Path = row.Path;
    if (row.Class != nullptr) {
        job.Classes.push_back(row.Class);
    } else {
        job.Classes = sums::CandidatesFor(row.Expected.size());
    }
    if (!row.Expected.empty()) {
        for (THashClass cls : job.Classes) {
            job.Expected.push_back(sums::DigestOfListHex(cls, row.Expected));
        }
    }
    row.Result = RowResult::Waiting;
    row.Computed.clear();
    row.Error = 0;
    const std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    ++m_filesInRun;
    m_bytesInRun += std::max<int64_t>(row.Size, 0);
}

void ChecksumList::StartIfIdle() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_jobs.empty()) {
            return;
        }
        if (m_worker.joinable() && !m_workerDone) {
            return;  // the running thread takes the new jobs
        }
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_cancelled.store(false);
    m_wasCancelled = false;
    m_workerDone = false;
    m_bytesDone.store(0);
    m_runStart = std::chrono::steady_clock::now();
    m_worker = std::thread([this] { Work(); });
    ShowProgress();
}

void ChecksumList::Work() {
    const int threads = HashThreadCount();
    std::deque<Job> submitted;  // in delivery order; only this thread touches it
    int64_t bytesBase = 0;
    const auto open = [this](const std::string& path, bool regularOnly) {
        if (m_cancelled.load()) {
            return sums::OpenedInput{nullptr, -1, ECANCELED};
        }
        sums::OpenedInput input = sums::OpenInput(path, regularOnly);
        if (input.Stream) {
            input.Stream = std::make_unique<CancellableStream>(std::move(input.Stream), m_cancelled);
        }
        return input;
    };
    sums::OrderedHasher* live = nullptr;
    const auto deliver = [&](sums::HashOutcome&& outcome) {
        Job job = std::move(submitted.front());
        submitted.pop_front();
        Report report = Note(job.Row, job.Generation, RowResult::Computed);
        if (outcome.Error != 0) {
            report.Result = ResultOfError(outcome.Error);
            report.Error = outcome.Error;
        } else if (job.Expected.empty()) {
            report.Class = job.Classes.front();
            report.Computed = sums::ListHex(report.Class, outcome.Digests.front());
        } else {
            report.Result = RowResult::Failed;
            for (size_t i = 0; i < job.Classes.size(); ++i) {
                if (!outcome.Digests[i].empty() && outcome.Digests[i] == job.Expected[i]) {
                    report.Result = RowResult::Ok;
                    report.Class = job.Classes[i];
                    report.Computed = sums::ListHex(job.Classes[i], outcome.Digests[i]);
                    break;
                }
            }
            if (report.Result == RowResult::Failed && job.Classes.size() == 1) {
                report.Class = job.Classes.front();
                report.Computed = sums::ListHex(report.Class, outcome.Digests.front());
            }
        }
        if (live != nullptr) {
            m_bytesDone.store(bytesBase + live->BytesDone());
        }
        const std::lock_guard lock(m_mutex);
        m_reports.push_back(std::move(report));
    };

    for (;;) {
        sums::OrderedHasher hasher(open, threads, kWindowPerThread * static_cast<size_t>(threads), deliver);
        live = &hasher;
        hasher.OnWait = [&] { m_bytesDone.store(bytesBase + hasher.BytesDone()); };
        hasher.Interval = std::chrono::milliseconds(50);
        for (;;) {
            Job job;
            {
                const std::lock_guard lock(m_mutex);
                if (m_jobs.empty()) {
                    break;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                m_reports.push_back(Note(job.Row, job.Generation, RowResult::Busy));
            }
            sums::HashJob hashJob;
            hashJob.Path = job.Path;
            hashJob.Classes = job.Classes;
            hashJob.RegularOnly = true;
            // A line without a type, searched among digests of 128 bits or more, ends at the first
            // match: another type could match as well only if two such functions gave the same digest.
            if (job.Classes.size() > 1 && job.Classes.front()->DigestSize >= kStrongDigestBytes) {
                hashJob.Until = [expected = job.Expected](size_t index, const ByteString& digest) {
                    return digest == expected[index];
                };
            }
            submitted.push_back(std::move(job));
            hasher.Submit(std::move(hashJob));
        }
        hasher.Finish();
        bytesBase += hasher.BytesDone();
        m_bytesDone.store(bytesBase);
        live = nullptr;
        const std::lock_guard lock(m_mutex);
        if (m_jobs.empty()) {
            m_workerDone = true;
            return;
        }
    }
}

void ChecksumList::Poll() {
    std::vector<Report> reports;
    bool done = false;
    {
        const std::lock_guard lock(m_mutex);
        reports.swap(m_reports);
        done = m_workerDone;
    }
    if (m_rows.size() > m_firstNew) {
        m_port.RowsInserted(m_firstNew, m_rows.size() - m_firstNew);
        m_firstNew = m_rows.size();
    }
    size_t first = SIZE_MAX;
    size_t last = 0;
    for (Report& report : reports) {
        if (report.Row >= m_rows.size() || m_rows[report.Row].Generation != report.Generation) {
            // A row queued again since: its older hashing counts no more in the run.
            if (report.Result != RowResult::Busy && report.Row < m_rows.size()) {
                m_filesInRun -= std::min<size_t>(m_filesInRun, 1);
                m_bytesInRun -= std::min(m_bytesInRun, std::max<int64_t>(m_rows[report.Row].Size, 0));
            }
            continue;
        }
        ListRow& row = m_rows[report.Row];
        row.Result = report.Result;
        if (report.Result != RowResult::Busy && report.Result != RowResult::Waiting) {
            ++m_filesDone;
            row.Error = report.Error;
            row.Computed = std::move(report.Computed);
            if (report.Class != nullptr) {
                row.Class = report.Class;
            }
        }
        first = std::min(first, report.Row);
        last = std::max(last, report.Row);
    }
    if (first != SIZE_MAX) {
        Shown(first, last);
    }
    if (done && m_worker.joinable()) {
        m_worker.join();
        ShowProgress();
        ShowSummary();
        StartIfIdle();  // rows added after the thread found none left
        return;
    }
    if (m_worker.joinable()) {
        ShowProgress();
    }
}

void ChecksumList::Shown(size_t first, size_t last) { m_port.RowsChanged(first, last); }

void ChecksumList::WaitForRun() {
    while (m_worker.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_workerDone) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Poll();
    }
    Poll();
}

void ChecksumList::Cancel() {
    if (!m_worker.joinable()) {
        return;
    }
    m_wasCancelled = true;
    m_cancelled.store(true);
    // Rows not yet handed to the hasher are not checked either.
    std::deque<Job> left;
    {
        const std::lock_guard lock(m_mutex);
        left.swap(m_jobs);
        for (const Job& job : left) {
            m_reports.push_back(Note(job.Row, job.Generation, RowResult::NotChecked, ECANCELED));
        }
    }
}

void ChecksumList::ShowProgress() {
    ListProgress progress;
    progress.Running = m_worker.joinable();
    progress.FilesDone = m_filesDone;
    progress.FilesTotal = m_filesInRun;
    progress.BytesTotal = m_bytesInRun;
    progress.BytesDone = std::min(m_bytesDone.load(), m_bytesInRun);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_runStart).count();
    if (seconds > 0.0) {
        progress.BytesPerSecond = static_cast<double>(progress.BytesDone) / seconds;
    }
    if (progress.BytesPerSecond > 0.0) {
        progress.SecondsLeft =
            static_cast<double>(progress.BytesTotal - progress.BytesDone) / progress.BytesPerSecond;
    }
    std::string text = Text(MessageId::ListProgress,
                            {std::to_string(progress.FilesDone), std::to_string(progress.FilesTotal),
                             SizeText(progress.BytesDone), SizeText(progress.BytesTotal),
                             SizeText(static_cast<int64_t>(progress.BytesPerSecond))});
    if (progress.Running && progress.SecondsLeft >= 0.0) {
        text += " · ";
        text += Text(MessageId::ListTimeLeft, {DurationText(progress.SecondsLeft)});
    }
    m_port.ShowProgress(progress, text);
}

void ChecksumList::ShowSummary() {
    size_t counts[static_cast<size_t>(RowResult::Count)] = {};
    for (const ListRow& row : m_rows) {
        ++counts[static_cast<size_t>(row.Result)];
    }
    const auto count = [&](RowResult result) { return std::to_string(counts[static_cast<size_t>(result)]); };
    std::string text = Text(MessageId::ListSummary,
                            {count(RowResult::Ok), count(RowResult::Failed), count(RowResult::Missing),
                             count(RowResult::Unreadable), count(RowResult::Computed)});
    if (m_wasCancelled) {
        text.insert(0, Text(MessageId::ListCancelled, {count(RowResult::NotChecked)}) + ' ');
    }
    m_port.SetStatusText(text);
    m_filesDone = 0;
    m_filesInRun = 0;
    m_bytesInRun = 0;
}

void ChecksumList::SetFileType(THashClass cls) {
    if (cls == nullptr || cls == m_fileType) {
        return;
    }
    m_fileType = cls;
    // Rows waiting for the hasher are taken back and queued anew with the type; a row already
    // being hashed with the old type sends a result that Poll drops.
    {
        const std::lock_guard lock(m_mutex);
        const auto before = m_jobs.size();
        std::erase_if(m_jobs, [this](const Job& job) {
            const bool again = m_rows[job.Row].Expected.empty();
            if (again) {
                m_bytesInRun -= std::max<int64_t>(m_rows[job.Row].Size, 0);
            }
            return again;
        });
        m_filesInRun -= before - m_jobs.size();
    }
    bool any = false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].Expected.empty()) {
            m_rows[i].Class = cls;
            Enqueue(i);
            any = true;
        }
    }
    if (any) {
        m_port.RowsChanged(0, m_rows.size() - 1);
        StartIfIdle();
    }
}

void ChecksumList::CopyChecksum(size_t row) {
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
        const std::string& hex = !row.Expected.empty() ? row.Expected : row.Computed;
        const std::string digest = sums::DigestOfListHex(row.Class, hex);
        if (!digest.empty()) {
            checksum = EncodeDigest(digest, FormatHex);
        }
    }
    m_port.OpenInMainWindow(row.Path, typeName, checksum);
}

void ChecksumList::RemoveRows(std::vector<size_t> rows) {
    if (Running()) {
        return;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < m_rows.size()) {
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*it));
            m_port.RowsRemoved(*it, 1);
        }
    }
    m_firstNew = m_rows.size();
}

void ChecksumList::VerifyWithList() {
    if (const std::optional<std::string> list =
            m_port.ExecuteOpenDialog(Text(MessageId::ListOpenTitle), Text(MessageId::ListOpenFilter))) {
        const size_t before = m_rows.size();
        if (!AddList(*list)) {
            m_port.MessageBox(Text(MessageId::ListHasNoLines, {BytesToUtf8Lossy(*list)}), mtError,
                              Buttons::Ok);
            return;
        }
        if (m_shownItem.empty() || before == 0) {
            m_shownItem = *list;
        }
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
    dialog.FileName = folder + (mixed ? std::string("CHECKSUMS") : sums::BsdTag(common) + "SUMS");
    if (!m_port.ExecuteSaveDialog(dialog) || dialog.FileName.empty()) {
        return false;
    }
    if (m_files.Exists(dialog.FileName) &&
        m_port.MessageBox(Text(MessageId::OverwriteFile), mtWarning, Buttons::YesNo) != mrYes) {
        return false;
    }
    // A list of several types names each line's type, or the lines could not be read back.
    return SaveListAs(dialog.FileName, dialog.FilterIndex == 2 || mixed ? ListForm::Bsd : ListForm::Gnu);
}

bool ChecksumList::SaveListAs(const std::string& path, ListForm form) {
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
    if (written == 0) {
        m_port.MessageBox(Text(MessageId::ListNothingToSave), mtInformation, Buttons::Ok);
        return false;
    }
    if (!m_files.Replace(path, content)) {
        m_port.MessageBox(Text(MessageId::ListNotSaved, {BytesToUtf8Lossy(path)}), mtError, Buttons::Ok);
        return false;
    }
    std::string status = Text(MessageId::ListSaved, {std::to_string(written), BytesToUtf8Lossy(path)});
    if (skipped > 0) {
        status += ' ';
        status += Text(MessageId::ListRowsNotSaved, {std::to_string(skipped)});
    }
    m_port.SetStatusText(status);
    return true;
}

}  // namespace quandrel
