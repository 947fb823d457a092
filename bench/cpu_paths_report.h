// Which instruction-set path each family with more than one takes on this processor, and which
// of its paths the processor cannot run (their rows in the table measure the path that runs).
#pragma once

void PrintCpuPaths();
