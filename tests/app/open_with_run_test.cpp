// "Open with": the program rewrites quandrel --open FILE... before anything else reads its command
// line. Without a display the rewritten line runs headless, which shows where each file went.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace {

// Runs the program copy in its own folder (so that relative names are relative to it), without a display.
ProgramRun RunInFolder(const ProgramFolder& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{program.Path() + "quandrel"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM") {
            environment.push_back(entry);
        }
    }
    return RunProcess(argv, program.Path(), "/dev/null", &environment);
}

TEST(OpenWith, AFileIsAFileItemOfItsAbsolutePath) {
    ProgramFolder program;
    const ProgramRun run = RunInFolder(program, {"--open", "gone.bin"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Errors.find("Can\xC2\xB4t find file \n" + program.Path() + "gone.bin\n"), std::string::npos)
        << run.Errors;
}

TEST(OpenWith, AChecksumFileIsLoaded) {
    ProgramFolder program;
    program.Write("old.chksum", "no checksum file at all\n");
    const ProgramRun run = RunInFolder(program, {"--open", "old.chksum"});
    EXPECT_EQ(run.Status, 2);
    // What -load: says of a file without the checksum file's keys.
    EXPECT_NE(run.Errors.find("can\xC2\xB4t open this file-version"), std::string::npos) << run.Errors;
    EXPECT_EQ(run.Errors.find("find file"), std::string::npos) << run.Errors;
}

TEST(OpenWith, SeveralFilesAndListsOpenTheListWindow) {
    ProgramFolder program;
    program.Write("SHA256SUMS", "");
    for (const std::vector<std::string>& files :
         {std::vector<std::string>{"a.bin", "b.bin"}, {"SHA256SUMS"}}) {
        std::vector<std::string> arguments{"--open"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        const ProgramRun run = RunInFolder(program, arguments);
        EXPECT_EQ(run.Status, 2) << files.front();
        EXPECT_NE(run.Errors.find("the list window (--list) needs a display"), std::string::npos)
            << run.Errors;
    }
}

}  // namespace
