// The error log: one file per run. The run's first entry replaces the file with the banner and the
// entry; every later entry is appended in one write, so a run killed at any moment leaves whole
// lines, and an entry costs the same however many came before. Appends reach the disk at least
// once a second and when the run ends.
#include <algorithm>

#include "workbench/short_date.h"
#include "workbench/windows1252.h"
#include "workbench/workbench.h"

namespace quandrel {

namespace {

const std::string kHyphens(44, '-');
constexpr auto kSyncInterval = std::chrono::seconds(1);

// Upper case of the ASCII letters alone, whatever the locale (a Turkish one keeps "i" as it is).
std::string UpperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A line of the log file: a name that Windows-1252 lacks becomes "?", so that writing the log
// never fails because of a name.
std::string LogLine(const std::string& utf8) { return Utf8ToWindows1252Lossy(utf8) + "\r\n"; }

}  // namespace

Workbench::~Workbench() {
    if (!m_errorLog.Path.empty()) {
        m_files.Append(m_errorLog.Path, "", true);
    }
}

void Workbench::WriteErrorLog(const std::string& area, const std::string& message) {
    if (!Config.ErrorLogMode) {
        return;
    }
    const std::string upper = UpperAscii(area);
    std::string label;
    if (upper == "TEXT") {
        label = "TEXTMODE";
    } else if (upper == "FILE") {
        label = "FILEMODE - " + FileNamePart(m_port.FieldText(Field::Edit_Dateipfad));
    } else if (upper == "PARAMETER") {
        label = "PARAMETER";
    } else if (upper == "OTHER") {
        label = "OTHER";
    }

    const std::string date = m_environment.ShortDate ? m_environment.ShortDate() : SystemShortDate();
    ErrorLogState& log = m_errorLog;
    if (log.Banner.empty()) {
        log.Banner = LogLine("") + LogLine(kHyphens) + LogLine("Torvane Quandrel Errorlog") + LogLine(date) +
                     LogLine(kHyphens);
    }
    log.Pending += LogLine(date + ": (" + label + ") " + message);

    const std::string path = Config.ErrorLogPath + Config.ErrorLogFileName;
    const auto now = std::chrono::steady_clock::now();
    bool written = false;
    if (log.Path == path) {
        const bool sync = now - log.LastSync >= kSyncInterval;
        const AppendResult appended = m_files.Append(path, log.Pending, sync);
        written = appended == AppendResult::Appended;
        if (written && sync) {
            log.LastSync = now;
        }
        if (appended == AppendResult::Missing) {
            log.Path.clear();  // the file went away: start it afresh
        }
    }
    if (log.Path != path) {
        written = m_files.Replace(path, log.Banner + log.Pending);
        if (written) {
            log.Path = path;
            log.LastSync = now;
        }
    }
    if (!written) {
        // The entry waits and goes out with the next write that succeeds.
        std::string text = "Datei %s kann nicht erstellt werden";
        text.replace(text.find("%s"), 2, BytesToUtf8Lossy(path));
        throw EWriteError(text);
    }
    log.Pending.clear();
}

}  // namespace quandrel
