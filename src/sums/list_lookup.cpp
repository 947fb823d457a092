/*
 * Searches a list for one file by comparing paths and, failing that, base names. FindListEntry
 * derives the type hint and folder from the list's own path, then passes each line from LineSource
 * through ListLineReader. Too long and unreadable lines are passed over.
 */
#include "sums/list_lookup.h"

#include <filesystem>

#include "hash/hash_types.h"
#include "sums/line_source.h"

namespace quandrel::sums {

namespace {

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Works on the text alone: "./a/../b" becomes "b" without touching the disk or resolving links.
std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

}  // namespace

// Types can share a digest size, so the result may hold several; it is empty when no type fits.
std::vector<THashClass> CandidatesFor(size_t hexDigits) {
    std::vector<THashClass> classes;
    for (const HashTypeEntry& entry : HashTypeList()) {
        if (static_cast<size_t>(entry.Class->DigestSize) * 2 == hexDigits) {
            classes.push_back(entry.Class);
        }
    }
    return classes;
}

ListLookup FindListEntry(TStream& list, const std::string& listPath, const std::string& filePath) {
    const ListNameHint hint = HintOfListName(listPath);
    // Keeps the slash: "d/x.md5" gives "d/", and a bare file name gives "".
    const std::string folder = listPath.substr(0, listPath.find_last_of('/') + 1);
    const std::string wanted = Normal(filePath);
    const std::string wantedBase = BaseName(filePath);
    ListLineReader reader(hint.Class, hint.Sfv);
    LineSource lines(list);
    ListLookup result;
    std::string text;
    bool tooLong = false;
    while (lines.Next(text, tooLong)) {
        if (tooLong) {
            continue;
        }
        ListLine line = reader.Parse(text);
        // A line of unknown type counts only if some type has checksums of that length.
        if (line.What != ListLine::Kind::Entry || (line.Class == nullptr && CandidatesFor(line.Hex.size()).empty())) {
            continue;
        }
        result.IsList = true;
        const std::string path = line.Name.front() == '/' ? line.Name : folder + line.Name;
        const bool exact = !wanted.empty() && Normal(path) == wanted;
        // The first base name match is kept against later ones, but an exact match replaces it and
        // ends the search.
        if (exact || (!result.Found && !wantedBase.empty() && BaseName(line.Name) == wantedBase)) {
            result.Found = true;
            result.Hex = line.Hex;
            result.Class = line.Class;
        }
        if (exact) {
            break;
        }
    }
    return result;
}

}  // namespace quandrel::sums
