/*
 * Supplies the hash tests with a file on disk, a memory stream that reads short or fails on
 * request, class lookup by name and a check of progress reports. The types are registered during
 * static initialisation, which the name lookup relies on. Only the random generator changes in
 * ReadAt, under a lock, so threads can share a stream.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hash/hash_types.h"

TempFile::TempFile(const std::string& content) {
    char pattern[] = "/tmp/quandrel-test-XXXXXX";
    m_folder = mkdtemp(pattern);
    m_path = m_folder + "/input.bin";
    // The unnamed stream closes at the end of this statement, so the content is written out before
    // a test opens the path.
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

int64_t UnevenStream::ReadAt(uint8_t* buffer, int64_t count, int64_t offset) {
    if (m_failAfter >= 0 && offset >= m_failAfter) {
        throw quandrel::EFileError("Datei test.bin kann nicht gelesen werden");
    }
    int64_t uneven = 0;
    {
        std::lock_guard lock(m_randomMutex);
        uneven = 1 + static_cast<int64_t>(m_random() % 300000);
    }
    int64_t n = std::min<int64_t>(
        {count, uneven, std::max<int64_t>(static_cast<int64_t>(m_data.size()) - offset, 0)});
    // A read that would cross the failure point is cut short there and the next one throws: with
    // m_failAfter 100, a read of 80 at offset 60 gives at most 40 bytes.
    if (m_failAfter >= 0) {
        n = std::min(n, m_failAfter - offset);
    }
    std::copy_n(m_data.data() + offset, n, buffer);
    return n;
}

std::vector<quandrel::THashClass> ClassesNamed(const std::vector<std::string>& names) {
    std::vector<quandrel::THashClass> classes;
    for (const std::string& name : names) {
        classes.push_back(quandrel::FindHashType(name));
        EXPECT_NE(classes.back(), nullptr) << name;
    }
    return classes;
}

void ExpectProgressOverWhole(const std::vector<std::pair<int64_t, int64_t>>& reports, int64_t claimed,
                             int64_t held) {
    using Report = std::pair<int64_t, int64_t>;
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), Report(0, claimed));
    EXPECT_EQ(reports.back(), Report(0, 0));
    // The closing (0, 0) is left out, as its 0 would count as a step backwards.
    for (size_t i = 1; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, claimed);
        EXPECT_GE(reports[i].first, reports[i - 1].first);
        EXPECT_LE(reports[i].first, held);
    }
}
