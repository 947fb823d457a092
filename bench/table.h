// The --table mode of the benchmark: per type ours and every registered contender, measured round
// by round side by side, then one table of MB/s, ratios against the goals, and cycles per byte.
#pragma once

#include <string>

// Hashes data with each entry once per round; types whose display name does not match filter (an
// ECMAScript regular expression, empty: all) are left out. Returns the number of goals missed.
int RunTable(const std::string& data, const std::string& filter, int rounds);

// Time-stamp counter ticks per second (the nominal frequency), measured once.
double TscHz();
