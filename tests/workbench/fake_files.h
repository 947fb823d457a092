// The file system of the workbench tests: files in memory, a switch that refuses every write, and
// real temporary files for what the engine hashes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "workbench/file_access.h"

// Files in memory. Exists also sees real regular files, so that the engine can hash temporary
// files. A locked path "exists" but cannot be opened, which is how a file that another program
// holds locked looks; a path in Streams opens as the stream that its maker makes (a reader that
// fails or a file that shrinks while it is read).
class FakeFiles final : public quandrel::FileAccess {
public:
    bool Exists(const std::string& path) override;
    std::unique_ptr<quandrel::TStream> OpenForReading(const std::string& path) override;
    // Real files have their identity; files in memory none, unless IdentifyFiles is off for all.
    std::optional<quandrel::FileIdentity> Identify(const std::string& path) override;
    bool Replace(const std::string& path, std::string_view content) override;
    quandrel::AppendResult Append(const std::string& path, std::string_view content, bool sync) override;

    std::map<std::string, std::string> Files;
    std::set<std::string> Locked;
    std::map<std::string, std::function<std::unique_ptr<quandrel::TStream>()>> Streams;
    bool RefuseWrites = false;
    bool IdentifyFiles = true;
    int Writes = 0;                    // replaces and appends that went through
    std::map<std::string, int> Opens;  // per path: how often it was opened for reading
};

// A file's bytes as a stream that claims the size given (more than it holds: a file that shrank
// after its size was taken); from failAfter bytes on, a read fails as a disk with an I/O error
// would, naming the file.
class FaultyStream final : public quandrel::TStream {
public:
    // atOffsets: the stream also reads at offsets, failing for the bytes from failAfter on.
    FaultyStream(std::string name, std::string data, int64_t claimed, int64_t failAfter = -1,
                 bool atOffsets = false);
    int64_t Size() override { return m_claimed; }
    void SeekToStart() override { m_position = 0; }
    int64_t Read(uint8_t* buffer, int64_t count) override;
    bool ReadsAtOffsets() const override { return m_atOffsets; }
    int64_t Position() override { return m_position; }
    int64_t ReadAt(uint8_t* buffer, int64_t count, int64_t offset) override;

private:
    int64_t Deliver(uint8_t* buffer, int64_t count, int64_t offset) const;

    std::string m_name;
    std::string m_data;
    int64_t m_claimed;
    int64_t m_failAfter;
    bool m_atOffsets;
    int64_t m_position = 0;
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
