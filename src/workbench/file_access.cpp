// The plain forms of the bounded read, the update and the append, built on Exists, OpenForReading
// and Replace: enough for files in memory, where nothing else runs at the same time.
#include "workbench/file_access.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

namespace quandrel {

std::optional<FileIdentity> FileIdentityOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    // Seconds and nanoseconds joined in one number: 2 s and 5 ns give 2000000005.
    const auto nanoseconds = [](const timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), st.st_size,
                        nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

FileText FileAccess::Read(const std::string& path, size_t limit) {
    FileText text;
    if (!Exists(path)) {
        return text;
    }
    text.Found = true;
    try {
        std::unique_ptr<TStream> stream = OpenForReading(path);
        constexpr size_t kPiece = 64 << 10;
        // The buffer grows by at most 64 KiB a round and is cut back to what arrived. With a limit
        // of 100 KiB the rounds ask for 64 and then 36 KiB, if each is filled.
        while (text.Bytes.size() < limit) {
            const size_t offset = text.Bytes.size();
            text.Bytes.resize(offset + std::min(kPiece, limit - offset));
            const int64_t n = stream->Read(reinterpret_cast<uint8_t*>(text.Bytes.data() + offset),
                                           static_cast<int64_t>(text.Bytes.size() - offset));
            text.Bytes.resize(offset + static_cast<size_t>(std::max<int64_t>(n, 0)));
            if (n <= 0) {
                // The stream ended below the limit, so Complete keeps its default of true.
                return text;
            }
        }
        // The limit is reached, and one more byte tells a file of exactly that size from a longer
        // one.
        uint8_t probe = 0;
        text.Complete = stream->Read(&probe, 1) <= 0;
    } catch (const EFileError&) {
        text.Readable = false;
        text.Complete = false;
    }
    return text;
}

bool FileAccess::Update(const std::string& path, size_t limit, const Change& change) {
    const std::optional<std::string> next = change(Read(path, limit));
    // A change that returns nothing counts as success, and the file is not touched.
    return !next || Replace(path, *next);
}

AppendResult FileAccess::Append(const std::string& path, std::string_view content, bool /*sync*/) {
    if (content.empty()) {
        // Nothing to add, so only the file's presence is reported; Replace is not called.
        return Exists(path) ? AppendResult::Appended : AppendResult::Missing;
    }
    FileText text = Read(path, SIZE_MAX);
    if (!text.Found) {
        return AppendResult::Missing;
    }
    // Replace writes the whole file anew, so going on from a partial read would lose the rest of
    // the old content.
    if (!text.Complete) {
        return AppendResult::Refused;
    }
    return Replace(path, text.Bytes.append(content)) ? AppendResult::Appended : AppendResult::Refused;
}

}  // namespace quandrel
