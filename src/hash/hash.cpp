#include "hash/hash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "hash/formats.h"
#include "hash/pieces.h"
#include "hash/turns.h"

namespace quandrel {

TProgressEvent ProgressHandler;

namespace {

void ReportProgress(const void* sender, int64_t current, int64_t maximal) {
    if (ProgressHandler) {
        ProgressHandler(sender, current, maximal);
    }
}

std::string Format(const char* pattern, const std::string& fileName) {
    std::string text = pattern;
    text.replace(text.find("%s"), 2, fileName);
    return text;
}

class FileStream : public TStream {
public:
    FileStream(int fd, std::string name) : m_fd(fd), m_name(std::move(name)) {}
    ~FileStream() override { ::close(m_fd); }

    int64_t Size() override {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0) {
            throw EFileError(Format("Datei %s kann nicht gelesen werden", m_name));
        }
        // A file that says it is empty may still have content (a pseudo-file such as /proc/cpuinfo,
        // whose content is made as it is read): then it is read to its end.
        uint8_t probe = 0;
        if (st.st_size == 0 && ::pread(m_fd, &probe, 1, 0) == 1) {
            return std::numeric_limits<int64_t>::max();
        }
        return st.st_size;
    }

    void SeekToStart() override { ::lseek(m_fd, 0, SEEK_SET); }

    int64_t Read(uint8_t* buffer, int64_t count) override {
        for (;;) {
            ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(count));
            if (n >= 0) {
                return n;
            }
            if (errno != EINTR) {
                throw EFileError(Format("Datei %s kann nicht gelesen werden", m_name));
            }
        }
    }

private:
    int m_fd;
    std::string m_name;
};

}  // namespace

int64_t MemoryStream::Read(uint8_t* buffer, int64_t count) {
    size_t n = std::min(static_cast<size_t>(count), m_data.size() - m_position);
    std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return static_cast<int64_t>(n);
}

std::unique_ptr<TStream> OpenFileStream(const std::string& fileName) {
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        throw EFileError(Format("Datei %s kann nicht geöffnet werden", fileName));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<FileStream>(fd, fileName);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ByteString HashClass::HashStream(TStream& stream, int64_t size, int32_t formatId) const {
    std::unique_ptr<THash> hash = Create();
    const void* sender = hash.get();
    try {
        hash->Reset();
        if (size < 0) {
            stream.SeekToStart();
            size = stream.Size();
        }
        const int64_t total = size;
        ReportProgress(sender, 0, total);
        HashInTurns(stream, size, *hash, [&](int64_t done) { ReportProgress(sender, done, total); });
        hash->Finish();
        ByteString result = EncodeDigest(
            std::string_view(reinterpret_cast<const char*>(hash->DigestBytes()), hash->DigestSize()),
            formatId);
        ReportProgress(sender, 0, 0);
        return result;
    } catch (...) {
        ReportProgress(sender, 0, 0);
        throw;
    }
}

ByteString HashClass::HashText(std::string_view text, int32_t formatId) const {
    std::unique_ptr<THash> hash = Create();
    hash->Reset();
    // The byte after the text is a zero, as from a terminated string.
    hash->Update(text.data(), static_cast<int32_t>(text.size()), 0);
    hash->Finish();
    return EncodeDigest(
        std::string_view(reinterpret_cast<const char*>(hash->DigestBytes()), hash->DigestSize()), formatId);
}

ByteString HashClass::HashFile(const std::string& fileName, int32_t formatId) const {
    std::unique_ptr<TStream> file = OpenFileStream(fileName);
    return HashStream(*file, file->Size(), formatId);
}

}  // namespace quandrel
