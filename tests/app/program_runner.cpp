/*
 * Starts programs as child processes and collects their standard output, standard error and exit
 * status, and keeps a temporary folder with a copy of the program for each ProgramFolder.
 * ProgramFolder::Run prepares arguments and environment and hands them to RunProcess, which reads
 * the output pipe to its end, waits for the child and then reads the errors from a file. There is
 * no time limit, so a child that never ends blocks the caller.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

// Stops at the end of the data or at a read error, returning what came until then. On a pipe the
// end comes only when no process holds the write end open.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

}  // namespace

// A null environment means the caller's own; otherwise the given list replaces it entirely. The
// arguments are taken by value because the spawn call wants writable strings.
ProgramRun RunProcess(std::vector<std::string> argv, const std::string& folder, const std::string& input,
                      const std::vector<std::string>* environment) {
    std::vector<char*> cargv;
    for (std::string& a : argv) {
        cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);
    std::vector<std::string> ownEnvironment =
        environment != nullptr ? *environment : std::vector<std::string>{};
    std::vector<char*> cenv;
    for (std::string& e : ownEnvironment) {
        cenv.push_back(e.data());
    }
    cenv.push_back(nullptr);
    // Standard error goes to a file, so that a program writing much of it never blocks.
    char errorsFile[] = "/tmp/quandrel-errors-XXXXXX";
    const int errors = mkstemp(errorsFile);
    int out[2];
    if (errors < 0 || pipe(out) != 0) {
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added, so a relative input path is resolved inside the
    // folder.
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errors, 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(),
                                     environment != nullptr ? cenv.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept its write end open, reading the pipe would never reach the end.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        close(errors);
        unlink(errorsFile);
        throw std::runtime_error("spawn " + argv[0]);
    }
    ProgramRun run;
    // Reading comes before waiting: a child that fills the pipe would otherwise block while the
    // parent waits for it.
    run.Output = ReadAll(out[0]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal becomes 128 plus its number, as in a shell: SIGABRT (6) gives 134.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The child wrote through a duplicate of this descriptor and shares its offset, which now
    // stands at the end; without the seek nothing would be read.
    lseek(errors, 0, SEEK_SET);
    run.Errors = ReadAll(errors);
    close(errors);
    unlink(errorsFile);
    return run;
}

ProgramFolder::ProgramFolder() {
    char pattern[] = "/tmp/quandrel-program-XXXXXX";
    m_path = std::string(mkdtemp(pattern)) + "/";
    std::filesystem::copy_file(QUANDREL_PROGRAM, m_path + "quandrel");
    std::filesystem::permissions(m_path + "quandrel", std::filesystem::perms::owner_all);
    // The window module sits beside the program, as in the build folder.
    const std::filesystem::path module = QUANDREL_WINDOW_MODULE;
    std::filesystem::copy_file(module, m_path + module.filename().string());
}

ProgramFolder::~ProgramFolder() { std::filesystem::remove_all(m_path); }

std::string ProgramFolder::Write(const std::string& name, const std::string& content) const {
    // The temporary stream is closed at the end of the statement, so the content is in the file
    // before a program is started on it.
    std::ofstream(m_path + name, std::ios::binary) << content;
    return m_path + name;
}

// A missing file gives an empty text, the same as an empty file; Exists tells them apart.
std::string ProgramFolder::Read(const std::string& name) const {
    std::ifstream in(m_path + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ProgramFolder::Exists(const std::string& name) const { return std::filesystem::exists(m_path + name); }

// Display variables of the calling session are dropped, so a run is headless unless extra says
// otherwise. Names in extra are skipped in the copy, so that none appears twice with different
// values.
ProgramRun ProgramFolder::Run(const std::vector<std::string>& arguments,
                              const std::map<std::string, std::string>& extra) const {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
            !extra.count(name)) {
            environment.push_back(entry);
        }
    }
    for (const auto& [name, value] : extra) {
        environment.push_back(name + "=" + value);
    }
    std::vector<std::string> argv{m_path + "quandrel"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(std::move(argv), "", "/dev/null", &environment);
}
