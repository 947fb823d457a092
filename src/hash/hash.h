// The hash framework: every checksum type is a THash; a HashClass value names one type
// (its class name, its digest size and a factory) and offers the one-shot operations.
//
//   const HashClass& md5 = ClassOf<THash_MD5>();
//   ByteString hex = md5.HashText("abc", FormatHex);   // "900150983CD24FB0D6963F7D28E17F72"
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace quandrel {

// A string of 8-bit bytes: texts to hash, raw digests, encoded digests.
using ByteString = std::string;

// Raised when a protection chain would become circular; nothing links protections, so it never occurs.
class EProtection : public std::runtime_error {
public:
    EProtection() : std::runtime_error("Circular Protection detected, Protection Object is invalid.") {}
};

// A file that cannot be opened or read while it is hashed.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class THash;

struct HashClass;
using THashClass = const HashClass*;

// A source of bytes for HashStream: a file or a memory buffer.
class TStream {
public:
    virtual ~TStream() = default;
    virtual int64_t Size() = 0;
    virtual void SeekToStart() = 0;
    // Delivers up to count bytes; 0 at the end of the data. Throws EFileError on an I/O error.
    virtual int64_t Read(uint8_t* buffer, int64_t count) = 0;

    // Streams that can also deliver bytes at a given offset from their start, without using or
    // moving their position, let two threads read at once. The others read one after the other.
    virtual bool ReadsAtOffsets() const { return false; }
    // Where Read would read next; asked only of streams that read at offsets.
    virtual int64_t Position() { return 0; }
    // As Read, at `offset` from the start; called only on streams that read at offsets, from any
    // thread, several at a time.
    virtual int64_t ReadAt(uint8_t* /*buffer*/, int64_t /*count*/, int64_t /*offset*/) { return 0; }
};

// The one process-wide progress slot: (sender, current, maximal), byte counts.
using TProgressEvent = std::function<void(const void* sender, int64_t current, int64_t maximal)>;
extern TProgressEvent ProgressHandler;

struct HashClass {
    const char* ClassName;
    int32_t DigestSize;  // bytes
    std::unique_ptr<THash> (*Create)();
    // Whether the digest is the same however the input is split: such a type may take the reader's
    // whole chunks instead of the 4096-byte pieces that the other types' digests depend on.
    bool TakesWholeChunks = false;

    // Reads size bytes from the stream's position (a negative size: the whole stream from its start)
    // in pieces of 4096 bytes, reporting progress; returns the digest encoded in formatId.
    ByteString HashStream(TStream& stream, int64_t size, int32_t formatId) const;
    // Hashes the bytes of text (nothing for an empty text).
    ByteString HashText(std::string_view text, int32_t formatId) const;
    // Opens the file and hashes it whole through HashStream.
    ByteString HashFile(const std::string& fileName, int32_t formatId) const;
};

class THash {
public:
    virtual ~THash() = default;
    THash() = default;
    THash(const THash&) = delete;
    THash& operator=(const THash&) = delete;

    virtual void Reset() = 0;

    // Absorbs length bytes; a length of 0 or less does nothing. `following` is the byte that
    // stands after the data in the caller's buffer: XOR-32 combines it with a 1-byte piece, and
    // nothing ever reads past the piece itself.
    void Update(const void* data, int32_t length, uint8_t following = 0) {
        if (length <= 0) {
            return;
        }
        Absorb(static_cast<const uint8_t*>(data), length, following);
    }

    // Absorbs length bytes as consecutive 4096-byte pieces, the last one shorter where length is
    // not a multiple, exactly as Update per piece with the stale byte that follows a shorter piece
    // in a piece buffer. The 4096 bytes before `pieces` must be readable: the piece before them.
    // One call per read chunk, so that types whose state does not depend on where a piece
    // begins can take the run at once.
    virtual void UpdatePieces(const uint8_t* pieces, int64_t length);

    // Feeds up to size bytes of the stream, from its position, as HashInTurns does (see turns.h):
    // whole chunks when wholeChunks, else in pieces; hashed(bytes hashed so far) follows the work
    // in order and may throw to stop it. A type that can hash parts of its input apart from each
    // other may read the stream its own way.
    virtual void AbsorbStream(TStream& stream, int64_t size, bool wholeChunks,
                              const std::function<void(int64_t hashed)>& hashed);

    virtual void Finish() = 0;
    virtual const uint8_t* DigestBytes() const = 0;
    virtual int32_t DigestSize() const = 0;

    // Test hook: start the byte counter at a chosen value after Reset, so that the length field
    // of inputs of hundreds of MiB is tested in milliseconds. Types without a counter ignore it.
    virtual void SetByteCountForTest(int32_t /*byteCount*/) {}
    // The same for types that count 64 bits; the others take the low 32 bits, which is where their
    // own counter would stand after that many bytes.
    virtual void SetByteCount64ForTest(int64_t byteCount) {
        SetByteCountForTest(static_cast<int32_t>(byteCount));
    }

protected:
    virtual void Absorb(const uint8_t* data, int32_t length, uint8_t following) = 0;
};

template <class T>
constexpr bool TakesWholeChunksOf() {
    if constexpr (requires { T::kTakesWholeChunks; }) {
        return T::kTakesWholeChunks;
    } else {
        return false;
    }
}

// The class value of a concrete hash type T (T::ClassName, T::kDigestSize, and
// T::kTakesWholeChunks where T declares it).
template <class T>
const HashClass& ClassOf() {
    static const HashClass cls{T::ClassName, T::kDigestSize,
                               []() -> std::unique_ptr<THash> { return std::make_unique<T>(); },
                               TakesWholeChunksOf<T>()};
    return cls;
}

// Declares the class-level facts of a concrete hash type.
#define QUANDREL_HASH_TYPE(Name, Size)              \
public:                                             \
    static constexpr const char* ClassName = #Name; \
    static constexpr int32_t kDigestSize = Size;    \
    int32_t DigestSize() const override { return kDigestSize; }

// Opens a file for reading as a stream; the file-open error names the file.
std::unique_ptr<TStream> OpenFileStream(const std::string& fileName);

// A stream over bytes in memory.
class MemoryStream : public TStream {
public:
    explicit MemoryStream(std::string_view data) : m_data(data) {}
    int64_t Size() override { return static_cast<int64_t>(m_data.size()); }
    void SeekToStart() override { m_position = 0; }
    int64_t Read(uint8_t* buffer, int64_t count) override;
    bool ReadsAtOffsets() const override { return true; }
    int64_t Position() override { return static_cast<int64_t>(m_position); }
    int64_t ReadAt(uint8_t* buffer, int64_t count, int64_t offset) override;

private:
    std::string_view m_data;
    size_t m_position = 0;
};

// A stream over a copy of the bytes that it owns, so that nothing can pull them away while it is read.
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

// Whether the path names an existing regular file, after following symbolic links.
bool FileExists(const std::string& path);

}  // namespace quandrel
