/*
 * Keeps one selected hash type and the digest last computed with it. HashText, HashFile and
 * HashStream store that digest in FormatCopy, and DigestText encodes it on request.
 */
#include "hash/hash_manager.h"

#include "hash/hash_types.h"
#include "hash/ripemd.h"
#include "hash/trim.h"

namespace quandrel {

THashClass DefaultHashClass() { return &ClassOf<THash_RipeMD256>(); }

THashClass THashManager::HashClass() {
    if (m_hashClass == nullptr) {
        m_hashClass = DefaultHashClass();
    }
    return m_hashClass;
}

void THashManager::SetHashClass(THashClass cls) {
    // Comparing pointers is enough, because ClassOf holds one static HashClass per type.
    if (cls == m_hashClass) {
        return;
    }
    m_hashClass = cls != nullptr ? cls : DefaultHashClass();
    m_lastDigest.clear();
}

std::string THashManager::Algorithm() { return HashTypeName(HashClass()); }

THashClass HashClassOfName(std::string_view name) {
    THashClass cls = FindHashType(name);
    return cls != nullptr ? cls : DefaultHashClass();
}

void THashManager::SetAlgorithm(std::string_view name) { SetHashClass(HashClassOfName(name)); }

std::string THashManager::Description() {
    const std::string entry = HashTypeEntryText(HashClass());
    std::string result(SplitTypeText(Trim(entry, IsBlankOrControl)).Description);
    if (!result.empty()) {
        result += ", ";
    }
    // A digest of 32 bytes reads "256bit Digestsize", preceded by the description and a comma
    // where there is one.
    return result + std::to_string(DigestSize() * 8) + "bit Digestsize";
}

void THashManager::HashText(std::string_view text) { m_lastDigest = HashClass()->HashText(text, FormatCopy); }

void THashManager::HashFile(const std::string& fileName) {
    std::unique_ptr<TStream> file = OpenFileStream(fileName);
    HashStream(*file);
}

void THashManager::HashStream(TStream& stream) {
    THashClass cls = HashClass();
    // The shared handler is set for this call only and cleared on both ways out, so later hashing
    // does not report to this manager. If hashing throws, m_lastDigest keeps its earlier value.
    ProgressHandler = OnProgress;
    try {
        m_lastDigest = cls->HashStream(stream, -1, FormatCopy);
    } catch (...) {
        ProgressHandler = nullptr;
        throw;
    }
    ProgressHandler = nullptr;
}

}  // namespace quandrel
