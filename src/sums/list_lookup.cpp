/*
 * Looks up one file's checksum in a list and works out which types a checksum of a given length
 * could be. FindListEntry reads entries through ListReader and compares names as normalised paths;
 * a match on the base name is kept as a fallback while the search for an exact match goes on. The
 * checksum, type and size in the result come from the same line.
 */
#include "sums/list_lookup.h"

#include <algorithm>
#include <filesystem>

#include "hash/blake3.h"
#include "hash/hash_race.h"
#include "hash/hash_types.h"
#include "hash/openssl_digests.h"
#include "hash/sized_types.h"
#include "sums/list_reader.h"

namespace quandrel::sums {

namespace {

// Without a slash find_last_of gives npos, which wraps to 0 when 1 is added, so the whole path is
// returned.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Works on the text alone: "a/./b/../c" becomes "a/c" without asking the file system, so links are
// not resolved.
std::string Normal(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

std::vector<THashClass> CandidatesFor(size_t hexDigits) {
    std::vector<THashClass> classes;
    for (const HashTypeEntry& entry : HashTypeList()) {
        if (static_cast<size_t>(entry.Class->DigestSize) * 2 == hexDigits) {
            classes.push_back(entry.Class);
        }
    }
    return classes;
}

std::vector<THashClass> SearchedTypesFor(size_t hexDigits) {
    std::vector<THashClass> classes = CandidatesFor(hexDigits);
    // Only at 128 bits or more: a shorter checksum of one more type would match a changed file more
    // often.
    if (classes.empty() || hexDigits % 2 != 0 || hexDigits / 2 < static_cast<size_t>(kStrongDigestBytes)) {
        return classes;
    }
    for (THashClass family : {&ClassOf<THash_BLAKE2b512>(), &ClassOf<THash_BLAKE3>()}) {
        THashClass sized = SizedVariant(family, static_cast<int32_t>(hexDigits / 2));
        // A type of this size may already be among the candidates; it is not added twice.
        if (sized != nullptr && std::find(classes.begin(), classes.end(), sized) == classes.end()) {
            classes.push_back(sized);
        }
    }
    return classes;
}

ListLookup FindListEntry(TStream& list, const std::string& listPath, const std::string& filePath) {
    const std::string folder = listPath.substr(0, listPath.find_last_of('/') + 1);
    const std::string wanted = Normal(filePath);
    const std::string wantedBase = BaseName(filePath);
    const ListFormat format = FormatOfList(listPath, nullptr);
    ListReader reader(list, format);
    ListLookup result;
    result.ListType = format.Fixed;
    for (ListLine line; reader.Next(line);) {
        // A line without a type is usable only if some listed type has checksums of its length.
        if (line.What != ListLine::Kind::Entry ||
            (line.Class == nullptr && CandidatesFor(line.Hex.size()).empty())) {
            if (result.FirstUnreadable == 0) {
                result.FirstUnreadable = line.LineNumber;
            }
            continue;
        }
        result.IsList = true;
        // A list made on Windows may name "docs\file" for "docs/file".
        std::string name = line.Name;
        if (name.find('\\') != std::string::npos) {
            std::string slashed = name;
            std::replace(slashed.begin(), slashed.end(), '\\', '/');
            // The name as written is tried first, because a backslash is an ordinary character in
            // a POSIX file name.
            const std::string asWritten = name.starts_with('/') ? name : folder + name;
            if (Normal(asWritten) != wanted) {
                name = std::move(slashed);
            }
        }
        const std::string path = name.starts_with('/') ? name : folder + name;
        const bool exact = !wanted.empty() && Normal(path) == wanted;
        // The first base-name match is kept and later ones are ignored, but an exact match
        // replaces it.
        if (exact || (!result.Found && !wantedBase.empty() && BaseName(name) == wantedBase)) {
            result.Found = true;
            result.Hex = line.Hex;
            result.Class = line.Class;
            result.More = line.More;
            result.Size = line.Size;
        }
        if (exact) {
            break;
        }
    }
    return result;
}

}  // namespace quandrel::sums
