// Shared helpers of the engine tests: registries filled once, temporary files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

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
