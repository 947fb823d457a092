/*
 * Runs a THash over text, memory or a regular file and returns its digest encoded in the requested
 * format. HashFile opens the file and hands it to HashStream, which creates a new hash, resets it,
 * feeds it through AbsorbStream and calls Finish before the digest bytes are read. HashText
 * follows the same order with a single Update and no progress reports. Progress goes to the shared
 * ProgressHandler, with the address of the hash object as sender.
 */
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

// Puts the file name in place of the first %s. The pattern must contain one, or replace throws
// std::out_of_range. This is no printf, so a percent sign in the file name stays as it is.
std::string Format(const char* pattern, const std::string& fileName) {
    std::string text = pattern;
    text.replace(text.find("%s"), 2, fileName);
    return text;
}

// Owns the descriptor and closes it on destruction. The name is kept only for error messages.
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
        // pread leaves the descriptor's position alone, so the probed byte is still delivered by
        // the next Read. The maximum returned here acts as an upper bound, not a length.
        if (st.st_size == 0 && ::pread(m_fd, &probe, 1, 0) == 1) {
            return std::numeric_limits<int64_t>::max();
        }
        return st.st_size;
    }

    void SeekToStart() override { ::lseek(m_fd, 0, SEEK_SET); }

    int64_t Read(uint8_t* buffer, int64_t count) override {
        return Retried([&] { return ::read(m_fd, buffer, static_cast<size_t>(count)); });
    }

    bool ReadsAtOffsets() const override { return true; }
    // lseek returns -1 on failure, which becomes position 0.
    int64_t Position() override { return std::max<int64_t>(::lseek(m_fd, 0, SEEK_CUR), 0); }
    int64_t ReadAt(uint8_t* buffer, int64_t count, int64_t offset) override {
        return Retried([&] { return ::pread(m_fd, buffer, static_cast<size_t>(count), offset); });
    }

private:
    // Repeats a read that a signal interrupted; any other failure is the file's read error.
    template <class ReadCall>
    int64_t Retried(ReadCall&& read) {
        for (;;) {
            const ssize_t n = read();
            if (n >= 0) {
                return n;
            }
            if (errno != EINTR) {
                throw EFileError(Format("Datei %s kann nicht gelesen werden", m_name));
            }
        }
    }

    int m_fd;
    std::string m_name;
};

}  // namespace

int64_t MemoryStream::Read(uint8_t* buffer, int64_t count) {
    // The position advances by what was delivered, not by what was asked for, so it never passes
    // the end.
    const int64_t n = ReadAt(buffer, count, static_cast<int64_t>(m_position));
    m_position += static_cast<size_t>(n);
    return n;
}

int64_t MemoryStream::ReadAt(uint8_t* buffer, int64_t count, int64_t offset) {
    // Both values are clamped to the data: with 10 bytes, offset 8 and count 4, from is 8 and n is
    // 2. An offset at or past the end gives 0, the end-of-data result.
    const size_t from = std::min(static_cast<size_t>(offset), m_data.size());
    const size_t n = std::min(static_cast<size_t>(count), m_data.size() - from);
    std::memcpy(buffer, m_data.data() + from, n);
    return static_cast<int64_t>(n);
}

void THash::UpdatePieces(const uint8_t* pieces, int64_t length) {
    // A length of 10000 gives pieces of 4096, 4096 and 1808 bytes.
    for (int64_t offset = 0; offset < length; offset += kPieceSize) {
        UpdatePiece(*this, pieces + offset, std::min(kPieceSize, length - offset));
    }
}

void THash::AbsorbStream(TStream& stream, int64_t size, bool wholeChunks,
                         const std::function<void(int64_t hashed)>& hashed) {
    HashInTurns(stream, size, *this, wholeChunks, hashed);
}

std::unique_ptr<TStream> OpenFileStream(const std::string& fileName) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. Such files are then rejected by the check for a
    // regular file.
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
        // A size of 0 or more hashes from the stream's current position, without rewinding.
        if (size < 0) {
            stream.SeekToStart();
            size = stream.Size();
        }
        const int64_t total = size;
        ReportProgress(sender, 0, total);
        // One report per piece, as the pieces are hashed, told in one go per chunk.
        int64_t reported = 0;
        hash->AbsorbStream(stream, size, TakesWholeChunks, [&](int64_t hashed) {
            // Without a handler the count jumps straight to hashed, so the loop below has nothing
            // to do.
            if (!ProgressHandler) {
                reported = hashed;
            }
            while (reported < hashed) {
                // If hashed goes from 0 to 10000, the handler sees 4096, 8192 and 10000.
                reported = std::min(reported + kPieceSize, hashed);
                ReportProgress(sender, reported, total);
            }
        });
        hash->Finish();
        ByteString result = EncodeDigest(
            std::string_view(reinterpret_cast<const char*>(hash->DigestBytes()), hash->DigestSize()),
            formatId);
        ReportProgress(sender, 0, 0);
        return result;
    } catch (...) {
        // The closing (0, 0) is sent on failure too, so the handler always learns that the run is
        // over.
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
    // The descriptor is new and stands at 0, so passing the size needs no rewind.
    return HashStream(*file, file->Size(), formatId);
}

}  // namespace quandrel
