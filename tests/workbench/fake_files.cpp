#include "fake_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace quandrel;

bool FakeFiles::Exists(const std::string& path) {
    return Files.contains(path) || Locked.contains(path) || Streams.contains(path) || FileExists(path);
}

std::unique_ptr<TStream> FakeFiles::OpenForReading(const std::string& path) {
    ++Opens[path];
    if (Locked.contains(path)) {
        throw EFileError("Datei " + path + " kann nicht geöffnet werden");
    }
    if (auto maker = Streams.find(path); maker != Streams.end()) {
        return maker->second();
    }
    auto it = Files.find(path);
    if (it != Files.end()) {
        return std::make_unique<OwnedMemoryStream>(it->second);
    }
    return OpenFileStream(path);
}

std::optional<FileIdentity> FakeFiles::Identify(const std::string& path) {
    return IdentifyFiles && !Files.contains(path) ? FileIdentityOf(path) : std::nullopt;
}

bool FakeFiles::Replace(const std::string& path, std::string_view content) {
    if (RefuseWrites) {
        return false;
    }
    Files[path] = std::string(content);
    ++Writes;
    return true;
}

AppendResult FakeFiles::Append(const std::string& path, std::string_view content, bool /*sync*/) {
    auto it = Files.find(path);
    if (it == Files.end()) {
        return AppendResult::Missing;
    }
    if (RefuseWrites) {
        return AppendResult::Refused;
    }
    if (!content.empty()) {
        it->second.append(content);
        ++Writes;
    }
    return AppendResult::Appended;
}

FaultyStream::FaultyStream(std::string name, std::string data, int64_t claimed, int64_t failAfter)
    : m_name(std::move(name)), m_data(std::move(data)), m_claimed(claimed), m_failAfter(failAfter) {}

int64_t FaultyStream::Read(uint8_t* buffer, int64_t count) {
    if (m_failAfter >= 0 && m_position >= m_failAfter) {
        throw EFileError("Datei " + m_name + " kann nicht gelesen werden");
    }
    int64_t n = std::min(count, static_cast<int64_t>(m_data.size()) - m_position);
    if (m_failAfter >= 0) {
        n = std::min(n, m_failAfter - m_position);
    }
    std::copy_n(m_data.data() + m_position, n, buffer);
    m_position += n;
    return n;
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
