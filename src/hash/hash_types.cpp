/*
 * Keeps one list of checksum types for the whole process, each a class with a "name=description"
 * text, and answers lookups by scanning it from the front, so the entry added first wins where
 * several fit. AddHashType fills the list; the name lookups split the stored text afresh on each
 * call. The list has no lock, so adding types must not overlap with other uses.
 */
#include "hash/hash_types.h"

#include <cstring>

#include "hash/trim.h"

namespace quandrel {

namespace {

// Built on the first call, so types can be added during static initialization in whatever order
// the files run.
std::vector<HashTypeEntry>& Entries() {
    static std::vector<HashTypeEntry> entries;
    return entries;
}

std::string_view AfterFirstUnderscore(std::string_view s) {
    size_t pos = s.find('_');
    return pos == std::string_view::npos ? s : s.substr(pos + 1);
}

// The view points into the entry's own text and is valid only while that entry stays unchanged and
// in place.
std::string_view DisplayNameOf(const HashTypeEntry& entry) { return SplitTypeText(entry.Text).Name; }

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') {
            // Only ASCII letters fold ('a', 97, becomes 'A', 65); other bytes must match exactly,
            // whatever the locale.
            x = static_cast<char>(x - 32);
        }
        if (y >= 'a' && y <= 'z') {
            y = static_cast<char>(y - 32);
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

TypeTextParts SplitTypeText(std::string_view text) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {text, text};
    }
    // Only the first '=' splits: "A=b=c" gives "A" and "b=c".
    return {text.substr(0, equals), text.substr(equals + 1)};
}

const std::vector<HashTypeEntry>& HashTypeList() { return Entries(); }

bool AddHashType(THashClass cls, std::string_view displayName, std::string_view description) {
    if (cls == nullptr) {
        return false;
    }
    std::string name(Trim(displayName, IsBlankOrControl));
    if (name.empty()) {
        std::string_view className = cls->ClassName;
        // Matters for a class name without an underscore: "TFoo" gives "Foo", while "THash_MD5"
        // gives "MD5" either way.
        if (!className.empty() && className.front() == 'T') {
            className.remove_prefix(1);
        }
        name = AfterFirstUnderscore(className);
    }
    std::string text = name + "=" + std::string(description);
    for (HashTypeEntry& entry : Entries()) {
        // Adding a class again replaces its text but keeps its place, and so its precedence in
        // lookups.
        if (entry.Class == cls) {
            entry.Text = text;
            return true;
        }
    }
    Entries().push_back({text, cls});
    return true;
}

void FillHashTypeList(std::vector<HashTypeItem>& list) {
    for (const HashTypeEntry& entry : Entries()) {
        list.push_back({std::string(DisplayNameOf(entry)), entry.Class});
    }
}

std::string ClassNameSuffix(THashClass cls) { return std::string(AfterFirstUnderscore(cls->ClassName)); }

THashClass FindHashTypeByDisplayName(std::string_view name) {
    for (const HashTypeEntry& entry : Entries()) {
        if (DisplayNameOf(entry) == name) {
            return entry.Class;
        }
    }
    return nullptr;
}

THashClass FindHashType(std::string_view name) {
    // A display name exactly as written names its own type: "MD5", the published algorithm, is
    // also the class-name suffix of the first 28's MD5, which "md5" and "THash_MD5" still find.
    if (THashClass cls = FindHashTypeByDisplayName(name)) {
        return cls;
    }
    std::string_view query = AfterFirstUnderscore(name);
    // Suffixes of the whole list are tried before any display name is compared without case.
    for (const HashTypeEntry& entry : Entries()) {
        if (EqualIgnoringCase(ClassNameSuffix(entry.Class), query)) {
            return entry.Class;
        }
    }
    for (const HashTypeEntry& entry : Entries()) {
        if (EqualIgnoringCase(DisplayNameOf(entry), query)) {
            return entry.Class;
        }
    }
    return nullptr;
}

std::string HashTypeEntryText(THashClass cls) {
    for (const HashTypeEntry& entry : Entries()) {
        if (entry.Class == cls) {
            return entry.Text;
        }
    }
    return {};
}

std::string HashTypeName(THashClass cls) {
    for (const HashTypeEntry& entry : Entries()) {
        if (entry.Class == cls) {
            return std::string(DisplayNameOf(entry));
        }
    }
    // A class that was never added still gets a name, but cls must not be null here.
    return ClassNameSuffix(cls);
}

}  // namespace quandrel
