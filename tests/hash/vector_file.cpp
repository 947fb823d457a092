/*
 * Loads the test vectors of a folder into memory and converts between raw bytes and hex.
 * ReadVectorFiles goes through the .vec files line by line and carries two things from one line to
 * the next: the current section, which becomes the type name, and a pending vector, which an input
 * line starts and an output line completes. Both start afresh with each file, so neither a section
 * nor an unfinished input reaches the next one.
 */
#include "vector_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "hash/trim.h"

namespace {

std::string Trim(const std::string& s) { return std::string(quandrel::Trim(s, quandrel::IsBlankOrControl)); }

}  // namespace

std::string HexToBytes(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

std::string BytesToHex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::vector<HashVector> ReadVectorFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".vec") {
            files.push_back(entry.path());
        }
    }
    // A directory is iterated in no particular order; sorting gives the vectors, and the tests
    // made from them, the same order everywhere.
    std::sort(files.begin(), files.end());
    std::vector<HashVector> vectors;
    for (const auto& path : files) {
        std::ifstream in(path);
        std::string line, section;
        HashVector pending;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            line = Trim(line);
            if (line.empty() || line[0] == '#') {
                continue;
            }
            if (line.front() == '[' && line.back() == ']') {
                section = line.substr(1, line.size() - 2);
                continue;
            }
            size_t eq = line.find('=');
            if (eq == std::string::npos) {
                throw std::runtime_error(path.string() + ": bad line " + std::to_string(number));
            }
            std::string key = Trim(line.substr(0, eq));
            std::string value = Trim(line.substr(eq + 1));
            if (key == "In") {
                pending = HashVector{path.filename().string(), number, section, HexToBytes(value), ""};
            } else if (key == "Text") {
                // The value has been trimmed, so a text that begins or ends with stripped
                // characters has to be given as hex through In.
                pending = HashVector{path.filename().string(), number, section, value, ""};
            } else if (key == "Out") {
                pending.Expected = value;
                vectors.push_back(pending);
            }
        }
    }
    return vectors;
}
