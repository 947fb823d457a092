// The entry of the window module: the Qt application, the main window bound to the workbench, and
// the event loop.

#include <QApplication>
#include <QFont>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "app/batch_run.h"
#include "app/window_module.h"
#include "window/bindings.h"
#include "window/list_windows.h"
#include "window/main_window.h"
#include "window/window_start.h"

extern "C" __attribute__((visibility("default"))) int QuandrelWindowMain(
    const char* program, quandrel::WorkbenchEnvironment* environment, const char* platform) {
    // Qt reads only its own options; the command line itself belongs to the workbench.
    std::vector<std::string> options{program};
    if (*platform != '\0') {
        options.insert(options.end(), {"-platform", platform});
    }
    std::vector<char*> argv;
    for (std::string& option : options) {
        argv.push_back(option.data());
    }
    argv.push_back(nullptr);
    int argc = static_cast<int>(options.size());

    QApplication application(argc, argv.data());
    application.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    // --list opens the list window on the items alone; the main window shows once a row opens in it.
    std::vector<std::string> listItems;
    const bool listWindow =
        !environment->Arguments.empty() && environment->Arguments.front() == quandrel::kListOption;
    if (listWindow) {
        for (size_t i = 1; i < environment->Arguments.size(); ++i) {
            listItems.push_back(
                std::filesystem::absolute(environment->Arguments[i]).lexically_normal().string());
        }
        environment->Arguments.clear();
    }
    quandrel::TMirolForm1 form;
    quandrel::Workbench workbench(form, std::move(*environment));
    quandrel::BindWorkbench(form, workbench);
    if (listWindow) {
        form.RunGuarded([&workbench] { workbench.FormCreate(); });
        quandrel::OpenListWindow(form, workbench, listItems);
        return QApplication::exec();
    }
    if (!quandrel::StartWindow(form, workbench)) {
        return quandrel::ExitStatus(workbench.Outcome());
    }
    return QApplication::exec();
}

// The module's entry has the type the program calls it through.
static_assert(std::is_same_v<decltype(&QuandrelWindowMain), quandrel::WindowMain>);
