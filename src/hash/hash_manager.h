// The hash manager: the selected checksum type and the last digest computed with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "hash/formats.h"
#include "hash/hash.h"

namespace quandrel {

class THashManager {
public:
    // The selected class; THash_RipeMD256 until another is selected.
    THashClass HashClass();
    // Selecting another class empties the last digest; selecting the same one keeps it.
    void SetHashClass(THashClass cls);

    std::string Algorithm();
    // A name that finds no type selects THash_RipeMD256.
    void SetAlgorithm(std::string_view name);
    std::string Description();

    void HashText(std::string_view text);
    // Reports progress through OnProgress while the file is read.
    void HashFile(const std::string& fileName);
    // Hashes the stream whole from its start, reporting progress through OnProgress.
    void HashStream(TStream& stream);
    // Takes a digest of the selected class that was computed elsewhere as the last digest: the type
    // search hashes a file with many classes at once.
    void AdoptDigest(ByteString digest) { m_lastDigest = std::move(digest); }
    ByteString DigestText(int32_t formatId) const { return EncodeDigest(m_lastDigest, formatId); }
    int32_t DigestSize() { return HashClass()->DigestSize; }
    const ByteString& LastDigest() const { return m_lastDigest; }

    TProgressEvent OnProgress;

private:
    THashClass m_hashClass = nullptr;
    ByteString m_lastDigest;
};

// The class the manager selects when no other is selected.
THashClass DefaultHashClass();
// The class that SetAlgorithm(name) selects: the named type, or the default for an unknown name.
THashClass HashClassOfName(std::string_view name);

}  // namespace quandrel
