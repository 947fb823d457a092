// Shared helpers of the engine tests: registries filled once, temporary files.
#pragma once

#include <string>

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
