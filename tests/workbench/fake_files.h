// The file system of the workbench tests: files in memory, a switch that refuses every write, and
// real temporary files for what the engine hashes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "workbench/file_access.h"

// Files in memory. Exists also sees real regular files, so that the engine can hash temporary
// files; a path present only in memory "exists" but cannot be opened by the engine, which is how
// a file that another program holds locked looks.
class FakeFiles final : public quandrel::FileAccess {
public:
    bool Exists(const std::string& path) override;
    std::unique_ptr<quandrel::TStream> OpenForReading(const std::string& path) override;
    bool Replace(const std::string& path, std::string_view content) override;

    std::map<std::string, std::string> Files;
    bool RefuseWrites = false;
    int Writes = 0;  // replaces that went through
};

// A fresh temporary folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Writes a file into the folder and returns its path.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string m_path;
};
