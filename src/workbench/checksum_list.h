// The checksum list: what the list window does, on plain rows, reached through the list port. Files,
// folders and sums lists become rows; the rows are hashed on all cores by the ordered hasher on a
// thread of the list's own, which reports by row index; folders are walked on another, which hands
// over the files it finds in batches. Poll, called on the window's thread, takes what came in, makes
// the rows and hands the port one batch of new or changed rows at a time.
//
//   ChecksumList list(port, german);
//   list.AddItems({"/data/SHA256SUMS"});   // starts hashing
//   ... list.Poll() from a timer ...
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hash/hash.h"
#include "signatures/verdict.h"
#include "workbench/file_access.h"
#include "workbench/language_texts.h"
#include "workbench/list_port.h"

namespace quandrel {

struct ListRow {
    std::string Name;            // as shown and saved: relative to the list's or the dropped folder
    std::string Path;            // the file to read (the system's bytes)
    THashClass Class = nullptr;  // null: a list line without a type, searched among its candidates
    std::string Expected;        // the list's checksum as written; empty for a file without a list
    std::string Computed;        // as lists write it
    RowResult Result = RowResult::Waiting;
    int64_t Size = -1;        // -1: not known (missing)
    int Error = 0;            // why the file could not be read
    unsigned Generation = 0;  // a result of an older hashing of the row is dropped
};

// How Save writes the rows: GNU lines ("HEX  NAME") or BSD tags ("SHA256 (NAME) = HEX").
enum class ListForm { Gnu, Bsd };

class ChecksumList {
public:
    ChecksumList(ListPort& port, bool german, FileAccess* files = nullptr);
    // Cancels the run and waits for its thread.
    ~ChecksumList();
    ChecksumList(const ChecksumList&) = delete;
    ChecksumList& operator=(const ChecksumList&) = delete;

    // Sets the texts of the window in the language, and the title.
    void SetLanguage(bool german);
    bool German() const { return m_german; }

    // Adds files, folders (every file below them) and sums lists (a row per line) and starts
    // hashing them; rows added while a run goes on join it.
    void AddItems(const std::vector<std::string>& items);
    // The types of the files without a list: one row per file and type, each file read once for
    // all of them. Their rows are made and hashed anew; an empty choice changes nothing.
    void SetFileTypes(std::vector<THashClass> types);
    void SetFileType(THashClass cls) { SetFileTypes({cls}); }
    const std::vector<THashClass>& FileTypes() const { return m_fileTypes; }
    THashClass FileType() const { return m_fileTypes.front(); }

    // Takes the results that came in and shows them; call often from the window's thread.
    void Poll();
    // Waits for the running hashing to end and shows its results (tests, closing).
    void WaitForRun();
    bool Running() const { return m_worker.joinable() || m_walker.joinable(); }
    // Ends the run at the next piece read; the rows not finished say "not checked".
    void Cancel();

    // The actions of the window, on the rows chosen there.
    void CopyChecksum(size_t row);
    void OpenInMainWindow(size_t row);
    // Removes rows (not while hashing, when their indices are in use).
    void RemoveRows(std::vector<size_t> rows);
    // Asks for a list to verify against and adds it.
    void VerifyWithList();
    // Asks for files to add.
    void AddFilesByDialog();
    // Asks for a name and saves every row with a valid checksum; true when written.
    bool SaveList();
    // Saves without asking, in the form given (tests, the dialog's choice).
    bool SaveListAs(const std::string& path, ListForm form);

    const std::vector<ListRow>& Rows() const { return m_rows; }
    // The texts a row shows for its result and its type.
    std::string ResultText(RowResult result) const;
    std::string TypeText(const ListRow& row) const;
    std::string Text(MessageId id, std::initializer_list<std::string_view> arguments = {}) const;
    const std::string& Title() const { return m_title; }

private:
    // One file to hash, as the thread takes it: nothing of m_rows is touched off the window's thread.
    // A file without a list stands in one row per chosen type, rows [Row, Row + Count), the class of
    // row Row + i being Classes[i]; they share the generation.
    struct Job {
        size_t Row = 0;
        size_t Count = 1;
        int64_t Bytes = 0;  // the file's size, counted once for all its rows
        unsigned Generation = 0;
        std::string Path;
        std::vector<THashClass> Classes;
        std::vector<ByteString> Expected;  // per class; empty for a file without a list
    };
    // What the thread reports back.
    struct Report {
        size_t Row = 0;
        unsigned Generation = 0;
        RowResult Result = RowResult::Waiting;
        THashClass Class = nullptr;  // the type that matched, for a line without one
        std::string Computed;
        int Error = 0;
        int64_t Bytes = 0;  // the job's bytes, in the report of its first row only
    };
    static Report Note(size_t row, unsigned generation, RowResult result, int error = 0) {
        Report report;
        report.Row = row;
        report.Generation = generation;
        report.Result = result;
        report.Error = error;
        return report;
    }
    // The same result for every row of the job.
    static void NoteAll(const Job& job, RowResult result, int error, std::vector<Report>& reports) {
        for (size_t i = 0; i < job.Count; ++i) {
            reports.push_back(Note(job.Row + i, job.Generation, result, error));
            reports.back().Bytes = i == 0 ? job.Bytes : 0;
        }
    }

    // The walker's thread: every file below the folders handed to it, in batches.
    void Walk();
    void TakeWalkedFiles();
    // Adds the lines of a sums list; false when the file holds none (it is then a file to hash).
    bool AddList(const std::string& list);
    void AddFile(const std::string& path, const std::string& name, int64_t size);
    // Shows what a list's signature says above the rows, one line per signed list.
    void ShowSignatureOf(const std::string& list, const signatures::Verdict& verdict);
    void AppendRow(ListRow row);
    // Queues rows [first, first + count): one list line, or one file's rows of the chosen types.
    void Enqueue(size_t first, size_t count = 1);
    // How many rows from first on are the same file without a list.
    size_t RowsOfFile(size_t first) const;
    void StartIfIdle();
    void Work();
    void Shown(size_t first, size_t last);
    void UpdateTitle();
    void ShowProgress();
    void ShowSummary();

    ListPort& m_port;
    FileAccess& m_files;
    bool m_german;
    std::vector<THashClass> m_fileTypes;
    unsigned m_generations = 0;  // the last generation given out: unique over all rows
    std::string m_shownItem;     // the folder or list the title names
    std::string m_title;
    std::vector<ListRow> m_rows;
    std::string m_signatureText;  // one line per signed list
    size_t m_signatureLines = 0;
    bool m_signatureTrusted = false;  // every signed list has a good signature
    size_t m_firstNew = 0;            // rows from here on are not yet announced to the port

    std::mutex m_mutex;
    std::deque<Job> m_jobs;
    std::vector<Report> m_reports;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int64_t> m_bytesDone{0};
    std::thread m_worker;
    bool m_workerDone = false;  // under m_mutex: the thread found no job left and ends

    // A file found below a folder, as the walker hands it over.
    struct Walked {
        std::string Path;
        std::string Name;
        int64_t Size = -1;
    };
    std::deque<std::string> m_folders;  // under m_mutex: the folders left to walk
    std::vector<Walked> m_walked;       // under m_mutex: found, not yet made rows
    std::atomic<bool> m_walkCancelled{false};
    std::thread m_walker;
    bool m_walkerDone = false;  // under m_mutex: the walker found no folder left and ends

    size_t m_filesDone = 0;
    size_t m_filesInRun = 0;
    int64_t m_bytesInRun = 0;
    int64_t m_bytesBeforeRun = 0;
    std::chrono::steady_clock::time_point m_runStart;
    bool m_wasCancelled = false;
    bool m_continueRun = false;  // the hashing ended while the walk goes on: the next is the same run
};

}  // namespace quandrel
