#include "fake_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace quandrel;

namespace {

// A stream over content that it owns.
class OwnedMemoryStream final : public TStream {
public:
    explicit OwnedMemoryStream(std::string content) : m_content(std::move(content)), m_stream(m_content) {}
    int64_t Size() override { return m_stream.Size(); }
    void SeekToStart() override { m_stream.SeekToStart(); }
    int64_t Read(uint8_t* buffer, int64_t count) override { return m_stream.Read(buffer, count); }

private:
    std::string m_content;
    MemoryStream m_stream;
};

}  // namespace

bool FakeFiles::Exists(const std::string& path) { return Files.contains(path) || FileExists(path); }

std::unique_ptr<TStream> FakeFiles::OpenForReading(const std::string& path) {
    auto it = Files.find(path);
    if (it != Files.end()) {
        return std::make_unique<OwnedMemoryStream>(it->second);
    }
    return OpenFileStream(path);
}

bool FakeFiles::Replace(const std::string& path, std::string_view content) {
    if (RefuseWrites) {
        return false;
    }
    Files[path] = std::string(content);
    ++Writes;
    return true;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quandrel-workbench-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
}

TempFolder::~TempFolder() { std::filesystem::remove_all(m_path); }

std::string TempFolder::Write(const std::string& name, const std::string& content) const {
    std::string path = m_path + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}
