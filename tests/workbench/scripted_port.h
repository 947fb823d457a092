// The headless port as the workbench tests drive it: message boxes take their answers from a
// script, file dialogs their results, a chosen long operation is cancelled, and everything shown
// is recorded to be read back.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "workbench/headless_port.h"

// One message box as it was shown.
struct ShownMessageBox {
    std::string Text;
    quandrel::DialogType Type;
    quandrel::Buttons Buttons;
};

// One run of a file dialog, with its properties at that moment.
struct ShownFileDialog {
    quandrel::DialogKind Kind;
    quandrel::FileDialogState State;
};

class ScriptedPort final : public quandrel::HeadlessPort {
public:
    // Chooses the answer of a message box: mrOk, mrCancel, mrYes or mrNo.
    using Answerer =
        std::function<int(const std::string& text, quandrel::DialogType type, quandrel::Buttons buttons)>;

    void SetStatusText(const std::string& text) override;
    // Records the box; the answerer answers, or Yes to a Yes/No box and OK to an OK box without one.
    int MessageBox(const std::string& text, quandrel::DialogType type, quandrel::Buttons buttons) override;
    // Takes the next scripted result; with none left the dialog counts as cancelled.
    bool ExecuteDialog(quandrel::DialogKind kind) override;
    // Runs the work here, recording its info; cancels it as CancelLongWork asks.
    void RunLongWork(const std::function<void(quandrel::WorkProgress& progress)>& work,
                     const quandrel::WorkInfo& info) override;

    Answerer Answer;
    std::vector<ShownMessageBox> MessageBoxes;
    bool RecordStatuses = false;                           // keep every status text in StatusHistory
    std::vector<std::string> StatusHistory;                // the status texts shown, in order, when recorded
    std::deque<std::optional<std::string>> DialogResults;  // a chosen name, or nothing for cancel
    std::vector<ShownFileDialog> FileDialogs;
    std::vector<quandrel::WorkInfo> LongWorks;  // every long operation run, in order
    int CancelLongWork = -1;  // the long operation (counted from 0) cancelled at its first report
    // Every progress report of the long operations not cancelled, in order.
    struct ProgressReport {
        int64_t Current;
        int64_t Maximal;
        std::string Detail;  // the text shown beside the share at that moment
        std::string Status;  // the status text at that moment
    };
    std::vector<ProgressReport> Reports;
};
