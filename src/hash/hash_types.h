// The type registry: every checksum type under its display name and description, in the order of
// the type list; and the lookup of a type by display name or class-name suffix.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hash/hash.h"

namespace quandrel {

struct HashTypeEntry {
    std::string Text;  // display name "=" description
    THashClass Class;
};

// The two halves of a registry text "display name=description", split at its first "="; a text
// without "=" is both.
struct TypeTextParts {
    std::string_view Name;
    std::string_view Description;
};
TypeTextParts SplitTypeText(std::string_view text);

// A list of display names, each with its hash class attached (what FillHashTypeList fills).
struct HashTypeItem {
    std::string Name;
    THashClass Class;
};

// Adds or renames the entry of cls; false (and nothing done) when no class is given.
bool AddHashType(THashClass cls, std::string_view displayName, std::string_view description);
// Appends every display name, in registry order, to list (which is not cleared).
void FillHashTypeList(std::vector<HashTypeItem>& list);
THashClass FindHashType(std::string_view name);
// The type of this display name, compared exactly.
THashClass FindHashTypeByDisplayName(std::string_view name);
// The type of a short name ("MD5", "sha256", "B2"; see short_names.cpp), in any case.
THashClass FindHashTypeByShortName(std::string_view name);
// Any name a person may give a type: a display name as written, else a short name, else what
// FindHashType finds (class-name suffix, then display name, in any case). Nothing (nullptr) for a
// name that matches none of them.
THashClass FindHashTypeByAnyName(std::string_view name);
// A short name and the display name of the type it selects.
struct ShortName {
    std::string_view Name;
    std::string_view DisplayName;
};
std::span<const ShortName> ShortNameTable();
// Whether a and b are equal when ASCII letters are compared without regard to case.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
std::string HashTypeName(THashClass cls);
// The class name with everything up to and including its first "_" removed.
std::string ClassNameSuffix(THashClass cls);
// The registry text of cls ("display name=description"), empty when it has none.
std::string HashTypeEntryText(THashClass cls);
const std::vector<HashTypeEntry>& HashTypeList();

// Registers the checksum types in the order of the type list (the 28 first types, then the further
// ones); called once at start-up.
void RegisterHashTypes();

}  // namespace quandrel
