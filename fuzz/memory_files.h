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
        // A copy, so that a replace during reading cannot pull the bytes away.
        return std::make_unique<OwnedMemoryStream>(it->second);
    }
    bool Replace(const std::string& path, std::string_view content) override {
        Files[path] = std::string(content);
        return true;
    }

    std::map<std::string, std::string> Files;
};

}  // namespace quandrel
