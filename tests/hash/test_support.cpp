#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hash/hash_types.h"

TempFile::TempFile(const std::string& content) {
    char pattern[] = "/tmp/quandrel-test-XXXXXX";
    m_folder = mkdtemp(pattern);
    m_path = m_folder + "/input.bin";
    std::ofstream(m_path, std::ios::binary) << content;
}

TempFile::~TempFile() { std::filesystem::remove_all(m_folder); }

namespace {

// The registries are filled before any test runs, as the program fills them at start-up.
const bool kRegistered = [] {
    quandrel::RegisterHashTypes();
    return true;
}();

}  // namespace
