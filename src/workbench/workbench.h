// The workbench: everything the main window does, on the window state named after its controls,
// reached only through the window port. It runs and is tested without a display.
//
// Glossary of the German control words: Datei = file, Erstellen = create, Vergleichen = compare,
// Speichern = save, Laden = load, Checksumme = checksum, Dateipfad = file path, Typ = type.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hash/hash_manager.h"
#include "signatures/verdict.h"
#include "workbench/digest_reuse.h"
#include "workbench/file_access.h"
#include "workbench/language_texts.h"
#include "workbench/pasted_reference.h"
#include "workbench/window_port.h"

namespace quandrel {

// The program's settings. Texts are UTF-8; paths are the operating system's bytes.
struct TProgramConfig {
    bool ErrorLogMode = false;
    bool SilentMode = false;
    bool German = false;
    bool English = false;
    std::string ConfigFileName;
    std::string ConfigPath;
    std::string ErrorLogFileName;
    std::string ErrorLogPath;
    std::string ProgramPath;  // with its trailing "/"
};

// The last checksum created in either mode; what a checksum file saves.
struct TGeneratedChecksum {
    std::string TypeName;
    std::string Value;  // uppercase hexadecimal
};

// What the workbench takes from its surroundings; tests replace each part.
struct WorkbenchEnvironment {
    std::string ProgramPath;                 // folder of the executable, with a trailing "/"
    std::string ConfigPath;                  // folder of ChecksumConfig.ini, with a trailing "/"
    std::vector<std::string> Arguments;      // the command line without the program name
    std::function<std::string()> ShortDate;  // today in the user's short date format
    FileAccess* Files = nullptr;             // the file system; SystemFileAccess() when null
};

// Where the text to hash comes from in a comparison.
enum class Source { Text, File };

// How the type search goes through the types in File mode. Both leave exactly the same behind; one
// read is the fast way, one by one the plain one that it is measured against.
enum class TypeSearch {
    OneRead,   // reads the file once, hashing every type that could match at the same time
    OneByOne,  // reads the file afresh for each type, in list order, up to the first match
};

// What the creations and comparisons of a run came to, for a batch run's exit status. Each flag,
// once set, stays set for the rest of the run.
struct RunOutcome {
    bool Failed = false;            // an input check refused, or the engine or a write raised an error
    bool NoMatch = false;           // a comparison matched no type, or its search question was declined
    bool OtherTypeMatched = false;  // the selected type did not match; the search found another one
};

struct ChecksumFileButton;

// The error log of a run. The run's first entry starts the file afresh with the banner; later
// entries are added at its end, so each costs the same however many came before. Entries the file
// system refused wait for the next write that succeeds.
struct ErrorLogState {
    std::string Banner;   // the run's banner lines, once the run list exists
    std::string Path;     // the file that holds the run's entries; empty before the first
    std::string Pending;  // lines not yet in the file, in Windows-1252 with CR LF
    std::chrono::steady_clock::time_point LastSync;
};

class Workbench {
public:
    Workbench(WindowPort& port, WorkbenchEnvironment environment);
    // Makes the error log's last entries durable.
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    // Start-up: InitPaths, LoadConfiguration, ProcessParameters, ApplySilentMode. Its two halves
    // apart: the window's state and texts, then the command line. A window that shows itself while
    // the command line runs calls them on either side of showing.
    void FormCreate();
    void PrepareWindowState();
    void RunCommandLine();
    void InitPaths();
    void LoadConfiguration();
    void ProcessParameters();
    void ApplySilentMode();

    // Mode switches.
    void Radio_Text1Click();
    void Radio_Datei1Click();

    // Creation.
    void Button_TextErstellenClick();
    void Button_DateiErstellenClick();

    // Verification and the type search.
    void Button_TextVergleichenClick();
    void Button_DateiVergleichenClick();
    bool MatchesReference(const std::string& reference);
    std::optional<int> SearchMatchingType(Source source, const std::string& reference);

    // Checksum files.
    bool SaveChecksumFile(const std::string& kind, bool useGivenName, const std::string& fileName);
    bool LoadChecksumFile(const std::string& kind, bool useGivenName, const std::string& fileName);
    void Button_TextSpeichernClick();
    void Button_TextLadenClick();
    void Button_DateiSpeichernClick();
    void Button_DateiLadenClick();
    void SaveDialog1TypeChange(int filterIndex);

    // The file chooser of the File page.
    void Button_DateiAuswahlClick();
    // A file dropped onto the window: selected as the chooser selects one, on the File page.
    void FileDropped(const std::string& path);
    // Several items dropped at once: a sums list with the file it names loads the list for that
    // file; anything else with more than one file, or a folder, opens the list window.
    void ItemsDropped(const std::vector<std::string>& paths);

    // Language.
    void LangImageClick();
    void SwitchToGerman();
    void SwitchToEnglish();
    void SaveLanguage();

    // Services every operation uses.
    void ShowStatus(const std::string& germanText, const std::string& englishText);
    int ShowMessageBox(const std::string& germanText, const std::string& englishText, DialogType type,
                       Buttons buttons, int helpContext = 0);
    // The same with a text of the message table, its placeholders filled with the arguments.
    void ShowStatus(MessageId id);
    int ShowMessageBox(MessageId id, DialogType type, Buttons buttons,
                       std::initializer_list<std::string_view> arguments = {});
    // A message of the table in the current language.
    std::string Text(MessageId id, std::initializer_list<std::string_view> arguments = {}) const;
    int FindTypeIndex(const std::string& name);
    // Where a person types a type: its display name exactly, or one of its short names in any case.
    int FindTypeIndexOfTypedName(const std::string& name);
    void WriteErrorLog(const std::string& area, const std::string& message);

    // The settings. Start-up reads them from the configuration and the command line; a caller that
    // runs operations without start-up (a test, a benchmark) sets them here.
    const TProgramConfig& ProgramConfig() const { return Config; }
    void SetProgramConfig(const TProgramConfig& config) { Config = config; }
    // Exactly one of German and English.
    void SetLanguage(bool german);
    void SetSilentMode(bool silent) { Config.SilentMode = silent; }
    void SetErrorLogMode(bool on) { Config.ErrorLogMode = on; }
    void SetErrorLogFile(const std::string& folder, const std::string& fileName);

    // What the creations and comparisons of this run came to.
    const RunOutcome& Outcome() const { return m_outcome; }
    void ResetOutcome() { m_outcome = {}; }
    // An error that reached the caller (the window's error report, a batch run's start-up) counts
    // as a failed operation.
    void NoteFailure() { m_outcome.Failed = true; }

    void SetSearchPlan(TypeSearch plan) { m_searchPlan = plan; }

    // The window's hash manager: the selected type and the last digest.
    THashManager& HashManager() { return hm1; }

    TGeneratedChecksum GeneratedChecksum;

    WindowPort& Port() { return m_port; }
    FileAccess& Files() { return m_files; }
    // The digests of files hashed during the command-line run, for its later records.
    DigestReuse& Reuse() { return m_reuse; }
    const WorkbenchEnvironment& Environment() const { return m_environment; }
    // The path of ChecksumConfig.ini.
    std::string ConfigFile() const { return Config.ConfigPath + Config.ConfigFileName; }
    // Whether the command line asked to close the window.
    bool CloseRequested() const { return m_closeRequested; }

private:
    // Creates the checksum of the text or the file of the current page.
    void CreateChecksum(Source source);
    // Runs a creation or a comparison: a cancel is reported, and a cancel or an error counts as a
    // failure of the run (the error goes on to the caller).
    void RunReportingOutcome(const std::function<void()>& operation);
    // Refuses an input: an error box with the message, one log line, and a failure of the run.
    void Refuse(MessageId id, const char* area, const std::string& logMessage);
    // Whether the page has something to compare: a text, or a path that names an existing file.
    bool SourceGiven(Source source);
    // Hashes the text's bytes or the file with the manager's type; remainingTypes as for TryType.
    void HashSource(Source source, const std::string& textBytes, const std::string& path,
                    int remainingTypes = -1);
    // Tries the type at index on the source; true when the reference matches one rendering.
    // remainingTypes: during the search, the candidates left for the window to show.
    bool TryType(Source source, int index, const std::string& reference, int remainingTypes = -1);
    // A type the search found; AsPasted tells what the match needed when only the reference read
    // as pasted matched.
    struct FoundType {
        int Index = -1;
        std::optional<PastedMatch> AsPasted;
    };
    // The search over every type: first with the reference as given, then, when no type matched,
    // with the reference as pasted.
    std::optional<FoundType> SearchForType(Source source, const std::string& reference,
                                           const PastedReference& pasted);
    // The type search in File mode with the file read once.
    std::optional<FoundType> SearchFileInOneRead(const std::string& reference, const PastedReference& pasted);
    // The entry and digest of a type that matched only as pasted, as the manager keeps the type
    // last tried once the search has gone through every type.
    void KeepFoundType(int index, ByteString digest);
    PastedReference ReadPasted(const std::string& reference);
    // The status after a match that needed the reference read as pasted, saying what it needed.
    void ShowPastedStatus(const PastedMatch& match, MessageId prefixNote, const std::string& prefix);
    void Compare(Source source);
    // The current text of Memo_Text as the bytes to hash; nothing when Windows-1252 cannot hold it.
    std::optional<std::string> TextBytes();
    // Reports a text that Windows-1252 cannot hold.
    void RefuseText();
    // Sets a dialog property to the message in the language whose flag is set; with neither flag
    // set it stays as it is.
    void SetInLanguage(std::string& property, MessageId id) const;
    void RequestClose();
    // Runs a save or a load with its status texts around it; returns what the operation returned.
    bool WithStatus(const StatusTexts& texts, const std::function<bool()>& operation);
    // One of the four Save and Load buttons.
    void ChecksumFileClick(const ChecksumFileButton& button);
    // Loads the line of the current file from a sums list; nothing when the file is an INI
    // checksum file or no list at all, which then go the usual way.
    std::optional<bool> LoadSumsList(const std::string& name);
    // Says what the signature of a loaded list found: a message box for anything but a good one,
    // and the status shown once the load is over. False when the list must not be loaded.
    bool ReportListSignature(const std::string& shownList, const signatures::Verdict& verdict);

    TProgramConfig Config;
    THashManager hm1;
    RunOutcome m_outcome;
    TypeSearch m_searchPlan = TypeSearch::OneRead;
    WindowPort& m_port;
    WorkbenchEnvironment m_environment;
    FileAccess& m_files;
    ErrorLogState m_errorLog;
    DigestReuse m_reuse;
    bool m_closeRequested = false;
    bool m_configTooLargeReported = false;
    // The status a list's signature leaves after its load (German, English).
    std::optional<std::pair<std::string, std::string>> m_signatureStatus;
};

}  // namespace quandrel
