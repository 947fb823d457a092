// The hashing of the rows: a thread of the list's own feeds the ordered hasher and reports by row
// index; Poll takes the reports on the window's thread.
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "hash/hash_each.h"
#include "hash/hash_race.h"
#include "sums/input_file.h"
#include "sums/list_types.h"
#include "sums/ordered_hasher.h"
#include "workbench/checksum_list.h"

namespace quandrel {

namespace {

// Files between submission and delivery per hashing thread, as the GNU-style -c keeps them.
constexpr size_t kWindowPerThread = 16;

// A stream that ends the run at its next read once the user has cancelled.
class CancellableStream final : public TStream {
public:
    // Owns the inner stream but only refers to the flag, which must outlive it; here it is a
    // member of the list, whose destructor waits for the thread.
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
    // Reads at offsets need the check too, or a large file read this way would go on to its end
    // after a cancel.
    int64_t ReadAt(uint8_t* buffer, int64_t count, int64_t offset) override {
        Check();
        return m_inner->ReadAt(buffer, count, offset);
    }

private:
    void Check() const {
        // Relaxed order is enough: no other data is published through the flag, and seeing it one
        // read later does no harm.
        if (m_cancelled.load(std::memory_order_relaxed)) {
            // ECANCELED is the number ResultOfError turns into NotChecked, so a file stopped
            // midway is not shown as unreadable.
            throw sums::ReadFailure(ECANCELED);
        }
    }

    std::unique_ptr<TStream> m_inner;
    const std::atomic<bool>& m_cancelled;
};

// ENOTDIR counts as missing because a part of the path is a file and not a folder, so nothing can
// exist below it. Other errors, such as EACCES, mean that the file may be there but could not be
// read.
RowResult ResultOfError(int error) {
    if (error == ECANCELED) {
        return RowResult::NotChecked;
    }
    return error == ENOENT || error == ENOTDIR ? RowResult::Missing : RowResult::Unreadable;
}

// Units are powers of 1024, the limits belonging to the larger unit: 1023 gives "1023 B", 1024
// "1.0 KiB" and 1536 "1.5 KiB".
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
    // Rounded once, before the split into parts, so that a carry reaches the minutes: 59.6 becomes
    // 60 and shows as "1:00". 3725.4 shows as "1:02:05".
    const long long whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace

// Body of the hashing thread. It moves jobs from m_jobs into a hasher and turns the outcomes into
// reports; the rows themselves are left to Poll. m_mutex is held only around the shared queues,
// never while submitting or finishing, because deliver takes it itself.
void ChecksumList::Work() {
    const int threads = HashThreadCount();
    std::deque<Job> submitted;  // in delivery order; only this thread touches it
    // Bytes of the hashers already finished, as each pass of the outer loop has a new hasher with
    // its own count: 300 from the first and 50 so far from the second are shown as 350.
    int64_t bytesBase = 0;
    // Files already handed to the hasher when the user cancels are refused here without being
    // opened. A failed open has no stream to wrap and keeps its own error number.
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
    // deliver is needed to construct the hasher, so it reaches the hasher through this pointer,
    // which is null while none exists.
    sums::OrderedHasher* live = nullptr;
    const auto deliver = [&](sums::HashOutcome&& outcome) {
        // Outcomes come in the order of submission, so the front job is the one this outcome
        // belongs to.
        Job job = std::move(submitted.front());
        submitted.pop_front();
        if (live != nullptr) {
            m_bytesDone.store(bytesBase + live->BytesDone());
        }
        if (outcome.Error != 0) {
            const std::lock_guard lock(m_mutex);
            NoteAll(job, ResultOfError(outcome.Error), outcome.Error, m_reports);
            return;
        }
        if (job.Expected.empty()) {
            // A file without a list: its rows of the chosen types, from one read.
            const std::lock_guard lock(m_mutex);
            NoteAll(job, RowResult::Computed, 0, m_reports);
            for (size_t i = 0; i < job.Count; ++i) {
                // NoteAll has just put this job's reports at the end: with 10 reports and a Count
                // of 3 they are 7, 8 and 9. The lock must be held across both steps, or Poll could
                // take the reports without their checksums.
                Report& report = m_reports[m_reports.size() - job.Count + i];
                report.Class = job.Classes[i];
                report.Computed = sums::ListHex(job.Classes[i], outcome.Digests[i]);
            }
            return;
        }
        // A list line begins as failed, and only a matching digest changes that.
        Report report = Note(job.Row, job.Generation, RowResult::Failed);
        report.Bytes = job.Bytes;
        for (size_t i = 0; i < job.Classes.size(); ++i) {
            // An empty digest is no match, even if the expected one were empty as well.
            if (!outcome.Digests[i].empty() && outcome.Digests[i] == job.Expected[i]) {
                report.Result = RowResult::Ok;
                report.Class = job.Classes[i];
                report.Computed = sums::ListHex(job.Classes[i], outcome.Digests[i]);
                break;
            }
        }
        // With a single type, the differing checksum is shown beside the expected one. After a
        // search among several candidates no type is the right one to show, so Class and Computed
        // stay empty.
        if (report.Result == RowResult::Failed && job.Classes.size() == 1) {
            report.Class = job.Classes.front();
            report.Computed = sums::ListHex(report.Class, outcome.Digests.front());
        }
        const std::lock_guard lock(m_mutex);
        m_reports.push_back(std::move(report));
    };

    for (;;) {
        // The window grows with the threads: 8 of them allow 128 files between submission and
        // delivery.
        sums::OrderedHasher hasher(open, threads, kWindowPerThread * static_cast<size_t>(threads), deliver);
        live = &hasher;
        // Without this the byte count would move only when a file is delivered, and stand still
        // during a large one.
        hasher.OnWait = [&] { m_bytesDone.store(bytesBase + hasher.BytesDone()); };
        hasher.Interval = std::chrono::milliseconds(50);
        for (;;) {
            Job job;
            {
                const std::lock_guard lock(m_mutex);
                if (m_jobs.empty() || m_cancelled.load()) {
                    break;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                // Noted under the lock that took the job, and before it is submitted, so Poll sees
                // Busy ahead of the result. Cancel, too, finds a job either still queued or
                // already taken.
                NoteAll(job, RowResult::Busy, 0, m_reports);
            }
            sums::HashJob hashJob;
            hashJob.Path = job.Path;
            hashJob.Classes = job.Classes;
            hashJob.RegularOnly = true;
            // A line without a type, searched among digests of 128 bits or more, ends at the first
            // match: another type could match as well only if two such functions gave the same digest.
            if (job.Classes.size() > 1 && !job.Expected.empty() &&
                job.Classes.front()->DigestSize >= kStrongDigestBytes) {
                // The lambda holds its own copy of the expected digests, since job is moved away
                // before the hasher uses it.
                hashJob.Until = [expected = job.Expected](size_t index, const ByteString& digest) {
                    return digest == expected[index];
                };
            }
            // Must come before Submit, which may deliver: deliver takes the front of this queue.
            submitted.push_back(std::move(job));
            hasher.Submit(std::move(hashJob));
        }
        // Delivers what is still under way; only then is the hasher's byte count final and fit to
        // be added to the base.
        hasher.Finish();
        bytesBase += hasher.BytesDone();
        m_bytesDone.store(bytesBase);
        live = nullptr;
        // Jobs may have come in during Finish. Looking for them and setting m_workerDone under one
        // lock means that a job is either seen here and hashed in another pass, or queued after
        // the flag, where StartIfIdle in Poll picks it up.
        const std::lock_guard lock(m_mutex);
        if (m_jobs.empty() || m_cancelled.load()) {
            m_workerDone = true;
            return;
        }
    }
}

void ChecksumList::Poll() {
    // Comes first, so that rows made from walked files are announced in this same call.
    TakeWalkedFiles();
    std::vector<Report> reports;
    bool done = false;
    {
        const std::lock_guard lock(m_mutex);
        // The swap keeps the lock short. The flag is read under the same lock: once it is set, the
        // thread has no further report to add, so joining below loses none.
        reports.swap(m_reports);
        done = m_workerDone;
    }
    // The port must know the rows before it is told that they changed.
    if (m_rows.size() > m_firstNew) {
        m_port.RowsInserted(m_firstNew, m_rows.size() - m_firstNew);
        m_firstNew = m_rows.size();
    }
    size_t first = SIZE_MAX;
    size_t last = 0;
    for (Report& report : reports) {
        // If a row was queued as generation 5 and again as 9, a report carrying 5 is dropped here
        // and cannot overwrite the newer state.
        if (report.Row >= m_rows.size() || m_rows[report.Row].Generation != report.Generation) {
            // A row queued again since: its older hashing counts no more in the run.
            if (report.Result != RowResult::Busy) {
                // Both totals stop at zero; the file count is unsigned and would wrap. Busy is
                // passed over above because the same hashing also sends a final report, and would
                // be taken off twice.
                m_filesInRun -= std::min<size_t>(m_filesInRun, 1);
                m_bytesInRun -= std::min(m_bytesInRun, report.Bytes);
            }
            continue;
        }
        ListRow& row = m_rows[report.Row];
        row.Result = report.Result;
        if (report.Result != RowResult::Busy && report.Result != RowResult::Waiting) {
            ++m_filesDone;
            row.Error = report.Error;
            row.Computed = std::move(report.Computed);
            // A row keeps its type when the report has none, as after a read error; a line without
            // a type gets the one that matched.
            if (report.Class != nullptr) {
                row.Class = report.Class;
            }
        }
        // One range covers all changes: reports for rows 7, 3 and 5 give 3 to 7, which may include
        // unchanged rows. SIZE_MAX in first means no row changed.
        first = std::min(first, report.Row);
        last = std::max(last, report.Row);
    }
    if (first != SIZE_MAX) {
        Shown(first, last);
    }
    if (done && m_worker.joinable()) {
        m_worker.join();
        // Hashing that caught up with a walk still going waits for its next files.
        m_continueRun = m_walker.joinable();
        ShowProgress();
        if (!m_continueRun) {
            ShowSummary();
        }
        StartIfIdle();  // rows added after the thread found none left
        return;
    }
    if (Running()) {
        ShowProgress();
    }
}

void ChecksumList::Shown(size_t first, size_t last) { m_port.RowsChanged(first, last); }

void ChecksumList::WaitForRun() {
    // Poll ends a finished run and starts the next one for rows added meanwhile.
    for (;;) {
        Poll();
        if (!Running()) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Only asks for the end and returns at once; the rows change when a later Poll takes the reports.
void ChecksumList::Cancel() {
    if (m_walker.joinable()) {
        // The walk ends at the next file it finds; what it found and no row holds yet is dropped.
        m_walkCancelled.store(true);
        m_wasCancelled = true;
        const std::lock_guard lock(m_mutex);
        m_folders.clear();
        m_walked.clear();
    }
    if (!m_worker.joinable()) {
        return;
    }
    m_wasCancelled = true;
    // Seen in three places: Work takes no further job, open refuses files, and streams being read
    // throw at their next read.
    m_cancelled.store(true);
    // Rows not yet handed to the hasher are not checked either.
    std::deque<Job> left;
    {
        const std::lock_guard lock(m_mutex);
        left.swap(m_jobs);
        for (const Job& job : left) {
            NoteAll(job, RowResult::NotChecked, ECANCELED, m_reports);
        }
    }
}

void ChecksumList::ShowProgress() {
    ListProgress progress;
    progress.Running = Running();
    progress.FilesDone = m_filesDone;
    progress.FilesTotal = m_filesInRun;
    progress.BytesTotal = m_bytesInRun;
    // Held to the total, which can shrink when Poll drops outdated reports; the time left thus
    // never comes out negative.
    progress.BytesDone = std::min(m_bytesBeforeRun + m_bytesDone.load(), m_bytesInRun);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_runStart).count();
    if (seconds > 0.0) {
        // For example, 200 of 1000 MiB after 4 seconds is 50 MiB per second, and the remaining 800
        // MiB give 16 seconds, shown as "0:16". Both divisions are skipped while their divisor is
        // zero.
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
    // Indexed by the value of the result, so Count must stay the last entry of RowResult. All rows
    // of the list are counted, not just those of the last run.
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
}

}  // namespace quandrel
