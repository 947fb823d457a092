/*
 * Answers the workbench's calls from what a test has scripted and appends what was shown to the
 * public vectors. Long work runs directly inside RunLongWork, which picks the progress object: one
 * ends the work with an exception, the other writes its reports into the port.
 */
#include "scripted_port.h"

using namespace quandrel;

void ScriptedPort::SetStatusText(const std::string& text) {
    HeadlessPort::SetStatusText(text);
    if (RecordStatuses) {
        StatusHistory.push_back(text);
    }
}

int ScriptedPort::MessageBox(const std::string& text, DialogType type, Buttons buttons) {
    MessageBoxes.push_back({text, type, buttons});
    return Answer ? Answer(text, type, buttons) : (buttons == Buttons::YesNo ? mrYes : mrOk);
}

bool ScriptedPort::ExecuteDialog(DialogKind kind) {
    FileDialogState& state = Dialog(kind);
    // Copied before the scripted name is stored, so the record shows the dialog as its caller
    // prepared it.
    FileDialogs.push_back({kind, state});
    if (DialogResults.empty()) {
        return false;
    }
    std::optional<std::string> result = std::move(DialogResults.front());
    DialogResults.pop_front();
    if (!result) {
        return false;
    }
    state.FileName = *result;
    return true;
}

namespace {

// Progress whose first report with work remaining throws, as a click on Cancel would.
class CancellingProgress final : public WorkProgress {
public:
    void Report(int64_t /*current*/, int64_t maximal) override {
        // Reports with a maximal of 0 pass, so work that makes no others runs to its end even when
        // chosen for cancelling.
        if (maximal != 0) {
            throw EOperationCancelled();
        }
    }
};

// Progress that keeps every report, with the detail and the status shown at that moment.
class RecordingProgress final : public WorkProgress {
public:
    RecordingProgress(ScriptedPort& port, std::string detail) : m_port(port), m_detail(std::move(detail)) {}
    void Report(int64_t current, int64_t maximal) override {
        m_port.Reports.push_back({current, maximal, m_detail, m_port.StatusText()});
    }
    void ReportDetail(const std::string& detail) override { m_detail = detail; }

private:
    ScriptedPort& m_port;
    std::string m_detail;
};

}  // namespace

void ScriptedPort::RunLongWork(const std::function<void(WorkProgress& progress)>& work,
                               const WorkInfo& info) {
    // Taken before the push, so the size is this run's index: 0 cancels the first run and -1 none.
    // Clearing LongWorks restarts the count.
    const bool cancel = static_cast<int>(LongWorks.size()) == CancelLongWork;
    LongWorks.push_back(info);
    if (cancel) {
        CancellingProgress progress;
        work(progress);
    } else {
        RecordingProgress progress(*this, info.Detail);
        work(progress);
    }
}
