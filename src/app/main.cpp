// The program entry: fills the registries, builds the workbench's surroundings, and runs the window.

#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/config_folder.h"
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "window/bindings.h"
#include "window/main_window.h"
#include "workbench/short_date.h"
#include "workbench/workbench.h"

namespace {

// The folder of the running executable, with a trailing "/".
std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "./";
    }
    std::string folder = executable.parent_path().string();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    quandrel::RegisterStandardFormats();
    quandrel::RegisterHashTypes();

    quandrel::WorkbenchEnvironment environment;
    environment.ProgramPath = ProgramFolder();
    environment.ConfigPath = quandrel::ConfigFolder(environment.ProgramPath, QUANDREL_INSTALLED_BINDIR "/");
    environment.Arguments.assign(argv + 1, argv + argc);
    environment.ShortDate = quandrel::SystemShortDate;

    if (!HasDisplay()) {
        std::printf("Quandrel %s\n", QUANDREL_VERSION);
        return 0;
    }

    QApplication application(argc, argv);
    application.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    quandrel::TMirolForm1 form;
    quandrel::Workbench workbench(form, std::move(environment));
    quandrel::BindWorkbench(form, workbench);

    // An error during start-up ends start-up there; the window is shown all the same.
    form.RunGuarded([&workbench] { workbench.FormCreate(); });
    if (workbench.CloseRequested() || form.CloseRequested()) {
        return 0;
    }
    form.show();
    return QApplication::exec();
}
