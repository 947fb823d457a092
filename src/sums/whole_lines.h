// Standard output in whole lines: a run stopped by a signal (Ctrl-C, kill, a closed pipe) leaves
// only whole lines behind, as a script reading the output expects.
//
//   HoldEndingSignalsDuringWrites();           // once, when the output is standard output
//   WriteWholeLines(stdout, "hex  name\n");    // written and flushed before a signal ends the run
#pragma once

#include <cstdio>
#include <string_view>

namespace quandrel::sums {

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE wait while WriteWholeLines writes to a file or a
// terminal, and then end the program as they would have (the exit status tells the signal); a
// second one during the same write ends it at once. At any other moment they end it at once. A
// signal that is ignored stays ignored. Pipes need none of this (see WriteWholeLines).
void HoldEndingSignalsDuringWrites();

// Writes text, which ends with a line break, and flushes the stream; to a pipe in writes of whole
// lines of at most PIPE_BUF bytes, which the system never splits. False when a write fails.
bool WriteWholeLines(std::FILE* out, std::string_view text);

}  // namespace quandrel::sums
