#include "window/window_start.h"

#include <QTimer>
#include <algorithm>
#include <functional>

#include "window/main_window.h"
#include "workbench/parameters.h"
#include "workbench/workbench.h"

namespace quandrel {

namespace {

// Whether the command line does work and keeps the window: it has records, none of them exit.
bool CommandLineKeepsWindow(const Workbench& workbench) {
    const std::vector<TParameter> records = BuildParameters(
        workbench.Environment().Arguments, PathContext{workbench.Environment().ProgramPath, {}});
    return !records.empty() && std::none_of(records.begin(), records.end(),
                                            [](const TParameter& record) { return record.Key == "exit"; });
}

// Runs a start-up step guarded; an error marks the run failed, is reported, and answers false.
bool RunStep(TMirolForm1& form, Workbench& workbench, const std::function<void()>& step) {
    bool finished = false;
    form.RunGuarded([&] {
        try {
            step();
            finished = true;
        } catch (...) {
            workbench.NoteFailure();
            throw;
        }
    });
    return finished;
}

}  // namespace

bool StartWindow(TMirolForm1& form, Workbench& workbench) {
    if (!CommandLineKeepsWindow(workbench)) {
        RunStep(form, workbench, [&workbench] { workbench.FormCreate(); });
        if (workbench.CloseRequested() || form.CloseRequested()) {
            return false;
        }
        form.show();
        return true;
    }
    const bool prepared = RunStep(form, workbench, [&workbench] { workbench.PrepareWindowState(); });
    form.show();
    if (prepared) {
        QTimer::singleShot(0, &form, [&form, &workbench] {
            form.RunCommandLine(
                [&] { RunStep(form, workbench, [&workbench] { workbench.RunCommandLine(); }); });
        });
    }
    return true;
}

}  // namespace quandrel
