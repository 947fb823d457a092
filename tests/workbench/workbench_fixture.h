// A workbench on the scripted port with files in memory and a fake clock, after InitPaths, with
// logging on into /logs/ErrorLog.txt. Message boxes take their answers from a script; an empty
// script answers Yes to a question and OK to anything else.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "fake_files.h"
#include "scripted_port.h"
#include "workbench/workbench.h"

class WorkbenchTest : public testing::Test {
protected:
    WorkbenchTest();

    quandrel::WorkbenchEnvironment Environment();
    void UseGerman(bool german);
    // Selects the type by display name; fails the test when the list lacks it.
    void Select(const std::string& name);

    static constexpr const char* kLogPath = "/logs/ErrorLog.txt";
    // The log file as UTF-8 lines (CR LF removed); empty when it was never written.
    std::vector<std::string> LogLines();
    // The entry lines of the log, after the banner.
    std::vector<std::string> LogEntries();
    // The texts of the message boxes shown so far.
    std::vector<std::string> BoxTexts();

    ScriptedPort port;
    FakeFiles files;
    TempFolder folder;
    std::string today = "14.12.2024";
    std::deque<int> answers;
    quandrel::Workbench wb;
};
