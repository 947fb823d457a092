/*
 * Implements the files in memory, the failing stream and the temporary folder of the workbench
 * tests. Opening looks in Locked, then Streams, then Files and at last on the real disk, so an
 * entry in memory hides a real file of the same path. Replace and Append touch memory alone.
 */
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
    // Counted first, so a refused attempt on a locked path counts too.
    ++Opens[path];
    if (Locked.contains(path)) {
        throw EFileError("Datei " + path + " kann nicht geöffnet werden");
    }
    // The maker is called anew for each opening, so two readers need not share a position.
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
    // An entry in Files has no identity even if a real file has the same path.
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
    // Comes before the refusal, so a missing file is reported as Missing even while writes are
    // refused.
    if (it == Files.end()) {
        return AppendResult::Missing;
    }
    if (RefuseWrites) {
        return AppendResult::Refused;
    }
    // An empty append succeeds but does not count as a write.
    if (!content.empty()) {
        it->second.append(content);
        ++Writes;
    }
    return AppendResult::Appended;
}

FaultyStream::FaultyStream(std::string name, std::string data, int64_t claimed, int64_t failAfter,
                           bool atOffsets)
    : m_name(std::move(name)),
      m_data(std::move(data)),
      m_claimed(claimed),
      m_failAfter(failAfter),
      m_atOffsets(atOffsets) {}

// With 10 bytes of data and failAfter 6, a read of 8 at offset 0 returns 6, and the next one, at
// 6, throws. A negative failAfter means no failure. The claimed size plays no part, so a stream
// that claims too much simply returns 0 at the end of its data.
int64_t FaultyStream::Deliver(uint8_t* buffer, int64_t count, int64_t offset) const {
    if (m_failAfter >= 0 && offset >= m_failAfter) {
        throw EFileError("Datei " + m_name + " kann nicht gelesen werden");
    }
    int64_t n = std::clamp<int64_t>(static_cast<int64_t>(m_data.size()) - offset, 0, count);
    if (m_failAfter >= 0) {
        n = std::min(n, m_failAfter - offset);
    }
    std::copy_n(m_data.data() + offset, n, buffer);
    return n;
}

int64_t FaultyStream::Read(uint8_t* buffer, int64_t count) {
    const int64_t n = Deliver(buffer, count, m_position);
    m_position += n;
    return n;
}

int64_t FaultyStream::ReadAt(uint8_t* buffer, int64_t count, int64_t offset) {
    return Deliver(buffer, count, offset);
}

TempFolder::TempFolder() {
    // mkdtemp replaces the six X in place, so the pattern has to be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "quandrel-workbench-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
}

TempFolder::~TempFolder() { std::filesystem::remove_all(m_path); }

std::string TempFolder::Write(const std::string& name, const std::string& content) const {
    std::string path = m_path + "/" + name;
    // The unnamed stream closes at the end of the statement, so the bytes are written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}
