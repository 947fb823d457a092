// Runs a peer program (or Quandrel itself) as a whole process for the benchmark's comparisons.
#pragma once

#include <string>
#include <vector>

struct ProcessRun {
    bool Ok = false;  // started and exited with status 0
    double Wall = 0;  // seconds
    double Cpu = 0;   // user and system seconds, all its threads
    long PeakKiB = 0;
};

// Runs args (looked up on PATH) in folder (empty: this one), standard output to outFile, standard
// error discarded.
ProcessRun RunProcess(const std::string& folder, std::vector<std::string> args, const std::string& outFile);
