/*
 * Turns a parsed command line into a run that prints checksums or checks lists, and into the exit
 * status. Both runs work alike: they put a Pending entry in a queue, submit a HashJob to an
 * OrderedHasher, and get the outcomes back through Deliver in the order of submission, so the
 * front entry always belongs to the outcome delivered. Deliver is called on the submitting thread,
 * from inside the hasher's Submit or Finish, so the queue and the counts need no lock. Results and
 * messages go out through a Reporter, while a TotalCounter works out the totals for the progress
 * line on a thread of its own.
 */
#include "sums/sums_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <thread>

#include "hash/hash_each.h"
#include "hash/hash_race.h"
#include "hash/hash_types.h"
#include "sums/folder_walk.h"
#include "sums/line_source.h"
#include "sums/list_line.h"
#include "sums/list_lookup.h"
#include "sums/list_reader.h"
#include "sums/list_types.h"
#include "sums/names.h"
#include "sums/options.h"
#include "sums/ordered_hasher.h"
#include "sums/progress_line.h"
#include "sums/signed_check.h"
#include "sums/whole_lines.h"

namespace quandrel::sums {

namespace {

// Files between submission and delivery, per thread: enough to keep every core busy while one
// large file holds up the output.
constexpr size_t kWindowPerThread = 16;

// Standard output is written in batches of about this size, always of whole lines.
constexpr size_t kOutputBatch = 4096;

// What stands between the runs and the two output streams: messages in order, the progress line
// erased before anything else is written, standard output in whole lines only (see whole_lines.h).
class Reporter {
public:
    Reporter(SumsIo& io) : m_io(io), m_progress(io.Progress), m_lineByLine(::isatty(::fileno(io.Out)) == 1) {}
    // Writes the last partial batch. RunSums relies on this: the run object is gone, and its
    // output handed on, before the stream is checked for errors.
    ~Reporter() { Flush(); }
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;

    // The progress line is erased first, or the message would be appended to it.
    void Error(const std::string& text) {
        m_progress.Erase();
        std::fprintf(m_io.Err, "%s: %s\n", m_io.ProgramName.c_str(), text.c_str());
    }
    // text: whole lines.
    void Out(const std::string& text) {
        // Erased even when the text is only gathered. Together with the flush in Tick this keeps a
        // rule: while the progress line is drawn, m_pending is empty, so Flush never writes into
        // that line.
        m_progress.Erase();
        m_pending += text;
        if (m_lineByLine || m_pending.size() >= kOutputBatch) {
            Flush();
        }
    }
    void Flush() {
        if (!m_pending.empty()) {
            // Cleared so that a failure that sets no errno is recorded as EIO and not as some
            // older error. The first error recorded in OutputError stays.
            errno = 0;
            if (!WriteWholeLines(m_io.Out, m_pending) && m_io.OutputError == 0) {
                m_io.OutputError = errno != 0 ? errno : EIO;
            }
            // Dropped after a failed write too, so the same lines are not tried again with the
            // next batch.
            m_pending.clear();
        }
    }
    // Redraws the progress line at most five times a second.
    void Tick(const OrderedHasher& hasher) {
        const auto now = ProgressLine::Clock::now();
        if (m_io.Progress != nullptr && now - m_lastTick >= std::chrono::milliseconds(200)) {
            m_lastTick = now;
            // Results gathered so far go out before the line is drawn, as nothing may be pending
            // beneath it.
            Flush();
            m_progress.Show(hasher.FilesDone(), hasher.BytesDone());
        }
    }
    ProgressLine& Progress() { return m_progress; }

private:
    SumsIo& m_io;
    ProgressLine m_progress;
    ProgressLine::Clock::time_point m_lastTick{};
    const bool m_lineByLine;  // a terminal sees each line as it comes
    std::string m_pending;
};

// A positive Threads setting wins; zero or less leaves the number to HashThreadCount.
int Threads(const SumsIo& io) { return io.Threads > 0 ? io.Threads : HashThreadCount(); }

// Counts the files and bytes a run will hash, on its own thread, so that the progress line can
// tell the time left. It only looks at sizes and stops early when the run ends first.
class TotalCounter {
public:
    // walk is called with a function that takes a path and returns false when the walk should
    // stop. It is copied into the thread, while progress is held by reference and must outlive
    // this object.
    template <class Walk>
    TotalCounter(ProgressLine& progress, bool enabled, Walk walk) {
        if (!enabled) {
            return;
        }
        m_thread = std::thread([this, &progress, walk] {
            uint64_t files = 0;
            int64_t bytes = 0;
            walk([&](const std::string& path) {
                struct stat st {};
                // The stop flag is tested first, so that no more files are looked at once the run
                // has ended. Paths that are missing or are no regular file add nothing to the
                // totals.
                if (!m_stop.load(std::memory_order_relaxed) && ::stat(path.c_str(), &st) == 0 &&
                    S_ISREG(st.st_mode)) {
                    ++files;
                    bytes += st.st_size;
                }
                return !m_stop.load(std::memory_order_relaxed);
            });
            // A count cut short by the destructor is not published, as it would give too small a
            // total.
            if (!m_stop.load()) {
                progress.SetTotal(files, bytes);
            }
        });
    }
    // Stops the walk at its next path and waits for the thread; destroying a std::thread that is
    // still joinable would end the program. When counting was not enabled there is no thread to
    // join.
    ~TotalCounter() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// ---- Printing checksums -------------------------------------------------------------------------

class CreateRun {
public:
    CreateRun(const SumsOptions& options, SumsIo& io) : m_options(options), m_io(io), m_report(io) {}

    // Submits the operands, or standard input when there are none, and returns 1 if any of them
    // failed. A failure does not stop the run: the operands after it are still hashed.
    int Run() {
        std::vector<std::string> operands = m_options.Operands;
        if (operands.empty()) {
            operands.push_back("-");
        }
        // The operands are captured by copy, as the closure runs on the counter's thread beside
        // the loop below.
        TotalCounter counter(m_report.Progress(), m_io.Progress != nullptr, [this, operands](auto&& count) {
            for (const std::string& operand : operands) {
                struct stat st {};
                if (m_options.Recursive && ::stat(operand.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                    // The walk's callback returns nothing, so it cannot end the walk; once count
                    // says stop, the flag makes it ignore the remaining events.
                    bool going = true;
                    WalkFolder(operand, [&](const WalkEvent& e) {
                        if (going && e.What == WalkEvent::Kind::File) {
                            going = count(e.Path);
                        }
                    });
                } else if (!count(operand)) {
                    return;
                }
            }
        });
        // The window grows with the threads: 8 of them allow 16 * 8 = 128 files between submission
        // and delivery. The hasher is declared after the counter, so it is destroyed first.
        OrderedHasher hasher(m_io.Open, Threads(m_io), kWindowPerThread * Threads(m_io),
                             [this](HashOutcome&& outcome) { Deliver(std::move(outcome)); });
        // While the output waits for a slow file, the lines before it are out.
        hasher.OnWait = [&] {
            m_report.Flush();
            m_report.Tick(hasher);
        };
        // Set before the first submission, because Submit and Deliver reach the hasher through
        // this pointer and Deliver can run during that very submission.
        m_hasher = &hasher;
        for (const std::string& operand : operands) {
            struct stat st {};
            // "-" stands for standard input and is not looked up as a file name.
            const bool found = operand != "-" && ::stat(operand.c_str(), &st) == 0;
            if (found && S_ISDIR(st.st_mode)) {
                if (!m_options.Recursive) {
                    // Sent through the queue rather than reported here, so that the message comes
                    // in its turn among the results.
                    Submit(operand, EISDIR);
                    continue;
                }
                WalkFolder(operand, [&](const WalkEvent& e) {
                    switch (e.What) {
                        case WalkEvent::Kind::File:
                            Submit(e.Path, 0);
                            break;
                        case WalkEvent::Kind::Failed:
                            Submit(e.Path, e.Error);
                            break;
                        case WalkEvent::Kind::Skipped:
                            // The last argument marks the entry as skipped: it is mentioned, but
                            // leaves the exit status alone.
                            Submit(e.Path, kNotRegularFile, true);
                            break;
                    }
                });
                continue;
            }
            // Whatever is not known to be a regular file may block when opened or read, so lines
            // already finished are let out first. A failed stat is not reported here; opening the
            // file gives the error.
            Submit(operand, 0, false, !found || !S_ISREG(st.st_mode));
        }
        // m_failed is final only after the last delivery, so it must be read after this.
        hasher.Finish();
        m_hasher = nullptr;
        return m_failed ? 1 : 0;
    }

private:
    // What Deliver needs to know about a submitted job. There must be one entry for each job, in
    // the same order, or results would be printed under the wrong names.
    struct Pending {
        std::string Name;
        int Error;     // known before hashing
        bool Skipped;  // a walked entry that is no regular file: said, not counted as a failure
    };

    void Submit(const std::string& name, int error, bool skipped = false, bool mayWait = false) {
        // Queued before the job is submitted, as the hasher may deliver this job before its Submit
        // returns.
        m_pending.push_back({name, error, skipped});
        HashJob job;
        job.Path = name;
        job.MayWait = mayWait;
        // With an error already known the job keeps no classes. The hasher then opens nothing and
        // hands back an empty outcome when its turn comes.
        if (error == 0) {
            job.Classes = m_options.Classes;
        }
        m_hasher->Submit(std::move(job));
    }

    void Deliver(HashOutcome&& outcome) {
        Pending item = std::move(m_pending.front());
        m_pending.pop_front();
        // A job that was never hashed comes back with error 0, so the error known beforehand has
        // to be looked at first.
        const int error = item.Error != 0 ? item.Error : outcome.Error;
        if (item.Skipped) {
            m_report.Error(QuotedName(item.Name) + ": not a regular file, skipped");
        } else if (error != 0) {
            m_report.Error(QuotedName(item.Name) + ": " + ErrorText(error));
            m_failed = true;
        } else {
            // One line per class: a file hashed with two types gives two lines, in the order of
            // the options.
            for (size_t i = 0; i < m_options.Classes.size(); ++i) {
                m_report.Out(Line(m_options.Classes[i], outcome.Digests[i], item.Name));
            }
        }
        m_report.Tick(*m_hasher);
    }

    // For a file a.iso the line is "tag (a.iso) = hex" with Tag, "hex *a.iso" with Binary, and
    // "hex  a.iso" otherwise. A leading backslash tells the reader that the name is escaped.
    std::string Line(THashClass cls, const ByteString& digest, const std::string& name) const {
        // With Zero a NUL ends the line, so a newline inside a name cannot be taken for the end
        // and the name stays as it is.
        const bool escape = !m_options.Zero && NeedsEscape(name);
        const std::string shown = escape ? EscapeName(name) : name;
        std::string line = escape ? "\\" : "";
        if (m_options.Tag) {
            line += BsdTag(cls) + " (" + shown + ") = " + ListHex(cls, digest);
        } else {
            line += ListHex(cls, digest) + (m_options.Binary ? " *" : "  ") + shown;
        }
        // Added as a single char; a NUL given as a C string would add nothing.
        line += m_options.Zero ? '\0' : '\n';
        return line;
    }

    const SumsOptions& m_options;
    SumsIo& m_io;
    Reporter m_report;
    OrderedHasher* m_hasher = nullptr;
    std::deque<Pending> m_pending;
    bool m_failed = false;
};

// ---- Checking lists -----------------------------------------------------------------------------

// How a list is read: its format (the type its name or -a gives, SFV, sidecar) and the folder its
// names are relative to.
struct ListSetup {
    ListSetup(const std::string& list, const SumsOptions& options)
        : Format(FormatOfList(list, options.Classes.empty() ? nullptr : options.Classes.front())) {
        const size_t slash = list.find_last_of('/');
        // "sub/SUMS" gives "sub/", with the slash kept so that PathOf can simply join; "SUMS"
        // gives an empty folder, so names are relative to the current one.
        Folder = Format.FromStandardInput || slash == std::string::npos ? "" : list.substr(0, slash + 1);
    }
    // Where the file of a line's name is.
    std::string PathOf(const std::string& name) const {
        // Absolute names and "-" stay as they are. In a list at "sub/SUMS" the name "a.iso"
        // becomes "sub/a.iso".
        return name.empty() || name == "-" || name.starts_with('/') ? name : Folder + name;
    }

    ListFormat Format;
    std::string Folder;
};

// Checks the lists one after the other. Each list gets its own hasher and counts, while the
// Reporter, and with it the progress line, is shared by them all.
class CheckRun {
public:
    CheckRun(const SumsOptions& options, SumsIo& io) : m_options(options), m_io(io), m_report(io) {}

    int Run() {
        std::vector<std::string> lists = m_options.Operands;
        if (lists.empty()) {
            lists.push_back("-");
        }
        TotalCounter counter(m_report.Progress(), m_io.Progress != nullptr, [this, lists](auto&& count) {
            for (const std::string& list : lists) {
                // Only a regular file can be read twice; a pipe is left to the run.
                OpenedInput input = list == "-" ? OpenedInput{} : m_io.Open(list, true);
                if (!input.Stream) {
                    return;
                }
                const ListSetup setup(list, m_options);
                ListReader reader(*input.Stream, setup.Format);
                try {
                    for (ListLine line; reader.Next(line);) {
                        if (line.What == ListLine::Kind::Entry && !count(setup.PathOf(line.Name))) {
                            return;
                        }
                    }
                } catch (const EFileError&) {
                    // An exception that left the thread's function would end the program, so here
                    // it only ends the counting.
                    return;
                }
            }
        });
        bool ok = true;
        for (const std::string& list : lists) {
            // CheckList stands before the && so that it is called even when an earlier list has
            // failed.
            ok = CheckList(list) && ok;
        }
        return ok ? 0 : 1;
    }

private:
    // The counterpart of one submitted job, in the same order. Warnings are queued here too, so
    // that they keep their place between the results.
    struct Pending {
        enum class Kind { Entry, Warning } What;
        std::string Name;                  // the entry's name, or the warning's text
        std::vector<ByteString> Expected;  // per candidate class
        bool AllMustMatch = false;         // every class is the list's (hashdeep), not a candidate
        int64_t Size = -1;                 // the size the list gives, -1: none
    };

    // The tally for one list, filled partly while its lines are read and partly as outcomes are
    // delivered, so it is complete only after the hasher's Finish.
    struct Counts {
        uint64_t Misformatted = 0;
        uint64_t FirstMisformatted = 0;  // its line number
        uint64_t Failures = 0;
        uint64_t Mismatches = 0;
        // Set by the first entry with a digest of a known type, whatever becomes of its file.
        bool ProperLines = false;
        // Set once a listed file has been read and hashed, even if it did not match.
        bool Verified = false;
    };

    // Returns whether the list passed. The signature is dealt with before the first line is
    // parsed, so a refused list has none of its files opened for hashing.
    bool CheckList(const std::string& list) {
        OpenedInput input = m_io.Open(list, false);
        if (!input.Stream) {
            m_report.Error(QuotedName(list) + ": " + ErrorText(input.Error));
            return false;
        }
        std::unique_ptr<TStream> listText;
        try {
            listText = OpenListToCheck(list, std::move(input.Stream), m_options,
                                       [this](const std::string& text) { m_report.Error(text); });
        } catch (const ReadFailure& failure) {
            m_report.Error(QuotedName(list) + ": " + ErrorText(failure.Error));
            return false;
        }
        // The reason has already been reported through the callback above.
        if (!listText) {
            return false;
        }
        const ListSetup setup(list, m_options);
        // Carries its own trailing space, so the messages read properly whether or not the format
        // fixes a type.
        const std::string typeWord = setup.Format.Fixed != nullptr ? BsdTag(setup.Format.Fixed) + " " : "";

        Counts counts;
        // Deliver counts into this local through m_counts, so deliveries for this list must end
        // before the function returns.
        m_counts = &counts;
        OrderedHasher hasher(m_io.Open, Threads(m_io), kWindowPerThread * Threads(m_io),
                             [this](HashOutcome&& outcome) { Deliver(std::move(outcome)); });
        // While the output waits for a slow file, the lines before it are out.
        hasher.OnWait = [&] {
            m_report.Flush();
            m_report.Tick(hasher);
        };
        m_hasher = &hasher;
        ListReader reader(*listText, setup.Format);
        try {
            for (ListLine line; reader.Next(line);) {
                std::vector<THashClass> classes;
                if (line.What == ListLine::Kind::Entry) {
                    // A line that names no type is tried with the types that fit the length of its
                    // hex digits. If none fits, the line is turned into a malformed one and
                    // counted just below.
                    classes = line.Class != nullptr ? std::vector<THashClass>{line.Class}
                                                    : SearchedTypesFor(line.Hex.size());
                    if (classes.empty()) {
                        line.What = ListLine::Kind::Malformed;
                    }
                }
                if (line.What == ListLine::Kind::Malformed) {
                    ++counts.Misformatted;
                    if (counts.FirstMisformatted == 0) {
                        counts.FirstMisformatted = line.LineNumber;
                    }
                    if (m_options.Warn) {
                        Warn(QuotedName(list) + ": " + std::to_string(line.LineNumber) +
                             ": improperly formatted " + typeWord + "checksum line");
                    }
                    continue;
                }
                if (line.What != ListLine::Kind::Entry) {
                    continue;
                }
                counts.ProperLines = true;
                // A line with further checks must match in all its classes; without them the
                // classes are candidates, and one match is enough.
                Pending item{Pending::Kind::Entry, line.Name, {}, !line.More.empty(), line.Size};
                for (THashClass cls : classes) {
                    // Expected and classes have to grow in step, as digests are compared by index.
                    // A line with its own class and two further checks ends with three of each.
                    item.Expected.push_back(DigestOfListHex(cls, line.Hex));
                }
                for (const ListLine::Check& check : line.More) {
                    classes.push_back(check.Class);
                    item.Expected.push_back(DigestOfListHex(check.Class, check.Hex));
                }
                m_pending.push_back(std::move(item));
                HashJob job;
                job.Path = PathOfLine(setup, line.Name);
                // The type searched among digests of 128 bits or more: the first match ends it, as
                // another type could match as well only if two such functions gave the same digest.
                if (classes.size() > 1 && line.Class == nullptr &&
                    classes.front()->DigestSize >= kStrongDigestBytes) {
                    // The expected digests are copied into the function: it may run on an engine
                    // thread while this thread goes on changing m_pending. They are taken from the
                    // queue because item has been moved from.
                    job.Until = [expected = m_pending.back().Expected](size_t index,
                                                                       const ByteString& digest) {
                        return digest == expected[index];
                    };
                }
                // Moved last, as the condition above still reads classes.
                job.Classes = std::move(classes);
                // Standard input may well be a pipe, so it is exempt from the demand for a regular
                // file.
                job.RegularOnly = line.Name != "-";
                hasher.Submit(std::move(job));
            }
        } catch (const ReadFailure& failure) {
            // The lines read before the failure still get their results, and these come before the
            // message. No summary is given for a list that was read only in part.
            hasher.Finish();
            m_report.Error(QuotedName(list) + ": " + ErrorText(failure.Error));
            return false;
        }
        // The counts are final only after the last delivery, and Summary reads them.
        hasher.Finish();
        m_hasher = nullptr;
        m_report.Progress().Erase();
        return Summary(list, typeWord, counts, reader);
    }

    // A list made on Windows names "docs\file": where no file has that name, the name with "/" is meant.
    std::string PathOfLine(const ListSetup& setup, const std::string& name) const {
        const std::string path = setup.PathOf(name);
        if (name == "-" || name.find('\\') == std::string::npos) {
            return path;
        }
        // Only a missing file leads to the second spelling; with any other error the path is kept,
        // so that the hasher meets and reports it.
        if (m_io.Open(path, true).Error != ENOENT) {
            return path;
        }
        std::string slashed = name;
        // With the folder "sub/", the name "docs\file" is tried as "sub/docs\file" first and then
        // taken as "sub/docs/file". Messages still show the name as listed, since Pending holds
        // that one.
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        return setup.PathOf(slashed);
    }

    // Sends the text through the queue with a job that has nothing to hash, so the warning appears
    // after the results of the lines above it.
    void Warn(const std::string& text) {
        m_pending.push_back({Pending::Kind::Warning, text, {}});
        m_hasher->Submit({});
    }

    void Deliver(HashOutcome&& outcome) {
        Pending item = std::move(m_pending.front());
        m_pending.pop_front();
        if (item.What == Pending::Kind::Warning) {
            m_report.Error(item.Name);
            return;
        }
        Counts& counts = *m_counts;
        // Result lines escape a name only when it would break the line; the escaping then covers
        // every special character, as in the lists.
        const bool escape = !m_options.Status && item.Name.find('\n') != std::string::npos;
        std::string shown = escape ? EscapeName(item.Name) : item.Name;
        if (escape) {
            // The leading backslash marks an escaped name, as in the lists.
            shown.insert(shown.begin(), '\\');
        }
        if (outcome.Error != 0) {
            // Leaves before anything is counted: the file is neither a failure nor verified. If
            // this happens to every file, Summary fails the list.
            if (m_options.IgnoreMissing && outcome.Error == ENOENT) {
                return;
            }
            // Counted before the output options are looked at, so the exit status is the same with
            // and without Status.
            ++counts.Failures;
            m_report.Error(QuotedName(item.Name) + ": " + ErrorText(outcome.Error));
            if (!m_options.Status) {
                m_report.Out(shown + ": FAILED open or read\n");
            }
            return;
        }
        counts.Verified = true;
        bool match = false;
        if (item.AllMustMatch) {
            // The digests are compared as whole lists, so one difference fails the file. Sizes
            // count only when both are known: 100 in the list against 120 for the file is a
            // mismatch, while -1 on either side is passed over.
            match = outcome.Digests == item.Expected &&
                    (item.Size < 0 || outcome.Size < 0 || outcome.Size == item.Size);
        }
        // One matching candidate is enough. Types stopped early by Until left an empty digest,
        // which matches no expected one.
        for (size_t i = 0; i < outcome.Digests.size() && !match && !item.AllMustMatch; ++i) {
            match = outcome.Digests[i] == item.Expected[i];
        }
        if (!match) {
            ++counts.Mismatches;
        }
        // Quiet hides the OK lines but not the failed ones; Status hides both.
        if (!m_options.Status && (!match || !m_options.Quiet)) {
            m_report.Out(shown + (match ? ": OK\n" : ": FAILED\n"));
        }
        m_report.Tick(*m_hasher);
    }

    bool Summary(const std::string& list, const std::string& typeWord, const Counts& counts,
                 const ListReader& reader) {
        // For n = 1 the first wording gives "WARNING: 1 line is improperly formatted"; other
        // numbers take the second.
        auto plural = [](uint64_t n, const char* one, const char* many) {
            return "WARNING: " + std::to_string(n) + " " + (n == 1 ? one : many);
        };
        // This message is given even with Status; only the hint about the expected format is held
        // back then.
        if (!counts.ProperLines) {
            m_report.Error(QuotedName(list) + ": no properly formatted " + typeWord + "checksum lines found");
            if (counts.FirstMisformatted != 0 && !m_options.Status) {
                m_report.Error(QuotedName(list) + ": line " + std::to_string(counts.FirstMisformatted) +
                               ": expected " + reader.Expected());
            }
        } else if (!m_options.Status) {
            if (counts.Misformatted != 0) {
                m_report.Error(plural(counts.Misformatted, "line is improperly formatted",
                                      "lines are improperly formatted"));
            }
            if (counts.Failures != 0) {
                m_report.Error(plural(counts.Failures, "listed file could not be read",
                                      "listed files could not be read"));
            }
            if (counts.Mismatches != 0) {
                m_report.Error(plural(counts.Mismatches, "computed checksum did NOT match",
                                      "computed checksums did NOT match"));
            }
            if (m_options.IgnoreMissing && !counts.Verified) {
                m_report.Error(QuotedName(list) + ": no file was verified");
            }
        }
        // Malformed lines fail the list only with Strict, provided at least one proper line was
        // found. With IgnoreMissing, three matching files and one missing file pass, but a list
        // whose files are all missing does not.
        return counts.ProperLines && counts.Mismatches == 0 && counts.Failures == 0 &&
               (!m_options.Strict || counts.Misformatted == 0) &&
               (!m_options.IgnoreMissing || counts.Verified);
    }

    const SumsOptions& m_options;
    SumsIo& m_io;
    Reporter m_report;
    OrderedHasher* m_hasher = nullptr;
    // Points to the counts of the list being checked, a local of CheckList.
    Counts* m_counts = nullptr;
    std::deque<Pending> m_pending;
};

}  // namespace

// Returns 0 when all went well and 1 for a bad command line, a failed file or list, or a failed
// write. Help is looked at before Version, and both end the run before any file is opened.
int RunSums(const std::vector<std::string>& arguments, SumsIo& io) {
    ParsedOptions parsed = ParseSumsOptions(arguments);
    if (!parsed.Error.empty()) {
        std::fprintf(io.Err, "%s: %s\nTry '%s --help' for more information.\n", io.ProgramName.c_str(),
                     parsed.Error.c_str(), io.ProgramName.c_str());
        return 1;
    }
    const SumsOptions& options = parsed.Options;
    if (options.Help) {
        std::fputs(io.Usage.c_str(), io.Out);
        return 0;
    }
    if (options.Version) {
        std::fprintf(io.Out, "Quandrel %s\n", QUANDREL_VERSION);
        return 0;
    }
    if (io.Out == stdout) {
        HoldEndingSignalsDuringWrites();
    }
    // The run object is a temporary that is destroyed at the end of this statement, so its
    // Reporter has written its last batch before the stream is checked below.
    int status = options.Check ? CheckRun(options, io).Run() : CreateRun(options, io).Run();
    // A write can fail as late as the flush, on a full disk for instance. Any such failure makes
    // the status 1, even if all checksums matched.
    if (std::fflush(io.Out) != 0 || std::ferror(io.Out) || io.OutputError != 0) {
        // The error recorded at the first failed write is preferred, as errno may have changed
        // since.
        std::fprintf(io.Err, "%s: write error: %s\n", io.ProgramName.c_str(),
                     std::strerror(io.OutputError != 0 ? io.OutputError : errno));
        status = 1;
    }
    return status;
}

}  // namespace quandrel::sums
