// Shared helpers of the engine tests: registries filled once, temporary files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hash/cpu_features.h"
#include "hash/hash.h"

// Narrows the processor features the engine uses for the scope's lifetime (see
// RestrictCpuFeatures), so that a type picks the path the narrowed set allows.
class FeatureScope {
public:
    explicit FeatureScope(const quandrel::CpuFeatures& allowed) { quandrel::RestrictCpuFeatures(allowed); }
    ~FeatureScope() { quandrel::UseAllCpuFeatures(); }
    FeatureScope(const FeatureScope&) = delete;
    FeatureScope& operator=(const FeatureScope&) = delete;
};

// A file in a fresh temporary folder, removed with the folder at the end of the test.
class TempFile {
public:
    explicit TempFile(const std::string& content);
    ~TempFile();
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

// n bytes drawn from random.
inline std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

// size bytes, the same for the same size.
inline std::string RandomBytes(size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::string data(size, '\0');
    for (char& c : data) {
        c = static_cast<char>(random());
    }
    return data;
}

// (current, maximal) progress of a read of `claimed` bytes of which `held` were there: (0, claimed)
// first and (0, 0) last, in between never backwards and never past what was there.
void ExpectProgressOverWhole(const std::vector<std::pair<int64_t, int64_t>>& reports, int64_t claimed,
                             int64_t held);

// The registered classes of the display names, in their order (a failure for each unknown name).
std::vector<quandrel::THashClass> ClassesNamed(const std::vector<std::string>& names);

// Bytes in memory delivered as a troubled file delivers them. Reads are of uneven length, as a pipe
// or a network file system gives them; the size can claim more than the stream holds (a file that
// shrank after its size was taken) or less; from failAfter bytes on, a read fails as a disk with an
// I/O error would. With atOffsets it also reads at offsets, as a regular file does.
class UnevenStream final : public quandrel::TStream {
public:
    UnevenStream(const std::string& data, int64_t claimed, int64_t failAfter = -1, bool atOffsets = false)
        : m_data(data), m_claimed(claimed), m_failAfter(failAfter), m_atOffsets(atOffsets) {}
    int64_t Size() override { return m_claimed; }
    void SeekToStart() override { m_position = 0; }
    int64_t Read(uint8_t* buffer, int64_t count) override {
        const int64_t n = ReadAt(buffer, count, m_position);
        m_position += n;
        return n;
    }
    bool ReadsAtOffsets() const override { return m_atOffsets; }
    int64_t Position() override { return m_position; }
    int64_t ReadAt(uint8_t* buffer, int64_t count, int64_t offset) override;

private:
    const std::string& m_data;
    int64_t m_claimed;
    int64_t m_failAfter;
    bool m_atOffsets;
    int64_t m_position = 0;
    std::mutex m_randomMutex;  // several threads read at offsets at once
    std::mt19937 m_random{7};
};
