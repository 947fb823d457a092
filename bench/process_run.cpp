/*
 * Spawns one child with its output redirected, waits for it, and fills a ProcessRun from the exit
 * status, a steady clock and the usage that wait4 reports.
 */
#include "process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

extern char** environ;

namespace {

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

}  // namespace

ProcessRun RunProcess(const std::string& folder, std::vector<std::string> args, const std::string& outFile) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        // The pointers lead into the strings of args, which must stay unchanged until the spawn.
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    // File actions run in the order added, so a relative outFile is created inside folder.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        // A failed spawn returns the defaults: Ok false, all figures zero.
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Death by a signal also leaves Ok false.
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.Cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    // Linux gives ru_maxrss in KiB already.
    run.PeakKiB = usage.ru_maxrss;
    return run;
}
