// What the program does without its window: the headless start-up, the exit status a script can
// test, and the usage text.
#pragma once

#include <string>

#include "workbench/workbench.h"

namespace quandrel {

// The worst outcome wins: 2 (an operation failed) over 1 (no type matched) over 3 (another type
// matched) over 0.
int ExitStatus(const RunOutcome& outcome);

// Runs the whole start-up on the headless port: message boxes on standard error, answered Yes;
// the general error report on standard error. Returns the exit status.
int RunHeadless(WorkbenchEnvironment environment, const std::string& executablePath);

// The general error report's text for standard error: caption, then the message with a full stop.
std::string ErrorReportLine(const std::string& executablePath, const std::string& message);

extern const char* const kUsage;

// Writes text to standard output: 0, or 2 with a message on standard error when the write fails
// (a full disk, a closed pipe).
int WriteToStandardOutput(const std::string& text);

}  // namespace quandrel
