// The files the whole-process comparisons hash, and the sizes they take from the environment.
#pragma once

#include <cstddef>
#include <random>
#include <string>

// The positive number in the environment variable `name`, else fallback.
size_t EnvOr(const char* name, size_t fallback);
// Writes `bytes` random bytes in pieces of 1 MiB: a process started from this one may be charged
// with this one's peak memory, so it stays small.
void WriteRandom(const std::string& path, size_t bytes, std::mt19937_64& random);
// Reads the file once, so that it is in the page cache before it is timed.
void ReadWhole(const std::string& path);
