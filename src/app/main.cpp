// The program entry: fills the registries, builds the workbench's surroundings, and runs the window,
// or the headless start-up when no display can be used. The window and Qt live in a module that is
// loaded only when a display is used, so that a batch run starts without them.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "app/display_probe.h"
#include "app/window_module.h"
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "sums/options.h"
#include "sums/sums_run.h"
#include "workbench/configuration.h"
#include "workbench/file_access.h"
#include "workbench/open_with.h"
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

// The window module's entry, from beside the program (a build or an unpacked copy) or from the
// program's library folder (an installed copy). Nothing, with the reason on standard error, when it
// cannot be loaded.
quandrel::WindowMain LoadWindowModule(const std::string& programFolder) {
    std::string reasons;
    for (const std::string& folder : {programFolder, programFolder + QUANDREL_MODULE_FOLDER "/"}) {
        const std::string path = folder + quandrel::kWindowModuleFile;
        if (!std::filesystem::exists(path)) {
            continue;
        }
        // The module takes the workbench and the engine from the program itself.
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (void* entry = ::dlsym(module, quandrel::kWindowMainSymbol)) {
                return reinterpret_cast<quandrel::WindowMain>(entry);
            }
        }
        reasons += std::string(" ") + ::dlerror();
    }
    std::fprintf(stderr, "Quandrel: the window cannot be loaded (%s);%s\n", quandrel::kWindowModuleFile,
                 reasons.empty() ? " not found" : reasons.c_str());
    return nullptr;
}

// The current folder, with a trailing "/"; "/" when it cannot be told.
std::string CurrentFolder() {
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    return error || folder.empty() ? std::string("/") : folder + (folder.back() == '/' ? "" : "/");
}

// The arguments of a command line rewritten in place of the process's own, with the argv array
// that points into them.
struct RewrittenArguments {
    std::vector<std::string> Words;
    std::vector<char*> Pointers;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        return quandrel::WriteToStandardOutput(std::string(quandrel::kUsage) + quandrel::sums::kSumsUsage);
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        return quandrel::WriteToStandardOutput(std::string("Quandrel ") + QUANDREL_VERSION + "\n");
    }
    quandrel::RegisterStandardFormats();
    quandrel::RegisterHashTypes();

    // "Open with" from the desktop: the files become the command line of the window they belong to,
    // before anything else looks at the arguments. A list is known by the type its name gives, so
    // the types are registered first.
    RewrittenArguments opened;
    if (argc >= 2 && std::strcmp(argv[1], quandrel::kOpenOption) == 0) {
        opened.Words = quandrel::OpenWithArguments(std::vector<std::string>(argv + 2, argv + argc),
                                                   quandrel::SystemFileAccess(), CurrentFolder());
        opened.Words.insert(opened.Words.begin(), argv[0]);
        for (std::string& word : opened.Words) {
            opened.Pointers.push_back(word.data());
        }
        opened.Pointers.push_back(nullptr);
        argc = static_cast<int>(opened.Words.size());
        argv = opened.Pointers.data();
    }

    // The GNU-style command line, chosen by its first argument; the -keyword: items never look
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

    // Without a usable display no window is created: Qt would abort. A window that cannot be loaded
    // leaves the run headless as well.
    const bool listWindow = argc >= 2 && std::strcmp(argv[1], quandrel::kListOption) == 0;
    if (const std::optional<std::string> platform = quandrel::UsablePlatform()) {
        if (const quandrel::WindowMain runWindow = LoadWindowModule(environment.ProgramPath)) {
            return runWindow(argv[0], &environment, platform->c_str());
        }
    }
    if (listWindow) {
        std::fputs("Quandrel: the list window (--list) needs a display; without one, check a list with -c.\n",
                   stderr);
        return 2;
    }
    return quandrel::RunHeadless(std::move(environment), executable);
}
