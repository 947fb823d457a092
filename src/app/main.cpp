// The program entry: fills the registries, builds the workbench's surroundings, and runs the window,
// or the headless start-up when no display can be used.

#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "sums/options.h"
#include "sums/sums_run.h"
#include "window/bindings.h"
#include "window/main_window.h"
#include "workbench/configuration.h"
#include "workbench/short_date.h"
#include "workbench/workbench.h"

namespace {

// The running executable's path; empty when the system does not tell.
std::string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}

// The folder of the executable, with a trailing "/".
std::string FolderOf(const std::string& executable) {
    const std::size_t slash = executable.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : executable.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(quandrel::kUsage, stdout);
        std::fputs(quandrel::sums::kSumsUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Quandrel %s\n", QUANDREL_VERSION);
        return 0;
    }
    quandrel::RegisterStandardFormats();
    quandrel::RegisterHashTypes();

    // The GNU-style command line, chosen by its first argument; the described items never look
    // like its options (they carry a colon, or are paths or bare words).
    if (argc >= 2 && quandrel::sums::IsSumsOption(argv[1])) {
        quandrel::sums::SumsIo io;
        io.Progress = ::isatty(STDERR_FILENO) ? stderr : nullptr;
        io.Usage = std::string(quandrel::kUsage) + quandrel::sums::kSumsUsage;
        return quandrel::sums::RunSums(std::vector<std::string>(argv + 1, argv + argc), io);
    }

    const std::string executable = ExecutablePath();
    quandrel::WorkbenchEnvironment environment;
    environment.ProgramPath = FolderOf(executable);
    const bool installed = environment.ProgramPath == QUANDREL_INSTALLED_BINDIR "/";
    environment.ConfigPath = quandrel::ResolveConfigFolder(environment.ProgramPath, installed);
    environment.Arguments.assign(argv + 1, argv + argc);
    environment.ShortDate = quandrel::SystemShortDate;

    // Without a display no QApplication is created: it would abort.
    if (!quandrel::DisplayUsable()) {
        return quandrel::RunHeadless(std::move(environment), executable);
    }

    QApplication application(argc, argv);
    application.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    quandrel::TMirolForm1 form;
    quandrel::Workbench workbench(form, std::move(environment));
    quandrel::BindWorkbench(form, workbench);

    // An error during start-up ends start-up there and is reported; the window is shown all the same.
    form.RunGuarded([&workbench] {
        try {
            workbench.FormCreate();
        } catch (...) {
            workbench.NoteFailure();
            throw;
        }
    });
    if (workbench.CloseRequested() || form.CloseRequested()) {
        return quandrel::ExitStatus(workbench.Outcome());
    }
    form.show();
    return QApplication::exec();
}
