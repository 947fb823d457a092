// The error log: one file per run, rewritten in full at every entry.
#include <algorithm>
#include <cctype>

#include "workbench/short_date.h"
#include "workbench/windows1252.h"
#include "workbench/workbench.h"

namespace quandrel {

namespace {

const std::string kHyphens(44, '-');

std::string UpperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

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
    if (!m_errorLogLines) {
        m_errorLogLines.emplace(
            std::vector<std::string>{"", kHyphens, "Torvane Quandrel Errorlog", date, kHyphens});
    }
    m_errorLogLines->push_back(date + ": (" + label + ") " + message);

    // A name that Windows-1252 lacks becomes "?": writing the log never fails because of a name.
    std::string content;
    for (const std::string& line : *m_errorLogLines) {
        content += Utf8ToWindows1252Lossy(line);
        content += "\r\n";
    }
    const std::string path = Config.ErrorLogPath + Config.ErrorLogFileName;
    if (!m_files.Replace(path, content)) {
        // The entry stays in the run list and goes out with the next write that succeeds.
        std::string text = "Datei %s kann nicht erstellt werden";
        text.replace(text.find("%s"), 2, BytesToUtf8Lossy(path));
        throw EWriteError(text);
    }
}

}  // namespace quandrel
