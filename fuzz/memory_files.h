// Files in memory for the fuzz targets: the fuzz bytes stand in for a file on disk.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "workbench/file_access.h"

namespace quandrel {

class MemoryFiles final : public FileAccess {
public:
    bool Exists(const std::string& path) override { return Files.contains(path); }
    std::unique_ptr<TStream> OpenForReading(const std::string& path) override {
        auto it = Files.find(path);
        if (it == Files.end()) {
            throw EFileError("cannot open " + path);
        }
        return std::make_unique<Stream>(it->second);
    }
    bool Replace(const std::string& path, std::string_view content) override {
        Files[path] = std::string(content);
        return true;
    }

    std::map<std::string, std::string> Files;

private:
    // Reads a copy, so that a replace during reading cannot pull the bytes away.
    class Stream final : public TStream {
    public:
        explicit Stream(std::string content) : m_content(std::move(content)), m_stream(m_content) {}
        int64_t Size() override { return m_stream.Size(); }
        void SeekToStart() override { m_stream.SeekToStart(); }
        int64_t Read(uint8_t* buffer, int64_t count) override { return m_stream.Read(buffer, count); }

    private:
        std::string m_content;
        MemoryStream m_stream;
    };
};

}  // namespace quandrel
