// How the sums command line reads its files and writes its lines, beside coreutils: files the
// system gives no size (/proc) are read whole, and a run ended by a signal leaves only whole lines
// on standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

extern char** environ;

namespace {

TEST(SumsReading, FilesWithoutASizeAreReadWholeAsCoreutilsReadsThem) {
    for (const char* path : {"/proc/version", "/proc/self/mounts"}) {
        SCOPED_TRACE(path);
        // /proc/self is each program's own; the mounts are the same for both.
        const ProgramRun ours = RunProcess({QUANDREL_PROGRAM, "-a", "sha256", path});
        const ProgramRun peer = RunProcess({"sha256sum", path});
        EXPECT_EQ(ours.Output, peer.Output);
        EXPECT_EQ(ours.Status, 0) << ours.Errors;
        EXPECT_NE(ours.Output.substr(0, 64),
                  "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    }
}

// Standard input given as a regular file that has been read from already: the digest is of the
// bytes from where it stands, small or read in large chunks at offsets.
TEST(SumsReading, StandardInputIsReadFromWhereItStands) {
    ProgramFolder folder;
    std::string content;
    for (int64_t i = 0; content.size() < (3u << 20) + 17; ++i) {
        content += std::to_string(i * 7919) + "\n";
    }
    for (const size_t size : {size_t{40}, content.size()}) {
        SCOPED_TRACE(size);
        const std::string input = folder.Write("input.bin", content.substr(0, size));
        const std::string skipFive = "dd bs=5 count=1 of=/dev/null status=none; exec \"$0\" \"$@\"";
        const ProgramRun ours =
            RunProcess({"sh", "-c", skipFive, QUANDREL_PROGRAM, "-a", "sha256", "-"}, "", input);
        const ProgramRun peer = RunProcess({"sh", "-c", skipFive, "sha256sum", "-"}, "", input);
        EXPECT_EQ(ours.Status, 0) << ours.Errors;
        EXPECT_EQ(ours.Output, peer.Output);
    }
}

class SumsSignalled : public testing::Test {
protected:
    SumsSignalled() {
        char pattern[] = "/tmp/quandrel-signalled-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    ~SumsSignalled() override { std::filesystem::remove_all(m_folder); }

    std::string m_folder;
};

// Long names, so that the lines cross every buffer boundary, then a FIFO nobody writes: the run
// waits there for the signal with the lines before it done.
TEST_F(SumsSignalled, ARunEndedByASignalLeavesOnlyWholeLines) {
    std::vector<std::string> argv{QUANDREL_PROGRAM, "-a", "md5"};
    const int kFiles = 150;
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = m_folder + "/" + std::to_string(i) + std::string(180, 'n');
        std::ofstream(path) << i;
        argv.push_back(path);
    }
    const std::string fifo = m_folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    argv.push_back(fifo);
    std::vector<char*> cargv;
    for (std::string& arg : argv) {
        cargv.push_back(arg.data());
    }
    cargv.push_back(nullptr);

    // Into a file the lines wait for the signal's end; into a pipe each write is whole.
    for (bool pipeOut : {false, true}) {
        for (int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(pipeOut ? "pipe, " : "file, ") + strsignal(signal));
            const std::string outPath = m_folder + "/out";
            int pipeEnds[2] = {-1, -1};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            if (pipeOut) {
                ASSERT_EQ(::pipe(pipeEnds), 0);
                posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
                posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
                posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
            } else {
                posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                                 0600);
            }
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            ASSERT_EQ(posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ), 0);
            posix_spawn_file_actions_destroy(&actions);
            if (pipeOut) {
                ::close(pipeEnds[1]);
                ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
            }
            std::string out;
            auto collect = [&] {
                if (pipeOut) {
                    char buffer[4096];
                    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
                        out.append(buffer, static_cast<size_t>(n));
                    }
                } else {
                    std::ifstream in(outPath, std::ios::binary);
                    out.assign(std::istreambuf_iterator<char>(in), {});
                }
            };

            // The lines before the FIFO come out while the run waits there.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < deadline) {
                collect();
                if (std::count(out.begin(), out.end(), '\n') == kFiles) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ASSERT_EQ(::kill(pid, signal), 0);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            collect();
            if (pipeOut) {
                ::close(pipeEnds[0]);
            }
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), kFiles);
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(out.back(), '\n');
        }
    }
}

}  // namespace
