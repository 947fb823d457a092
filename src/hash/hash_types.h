// The type registry: every checksum type under its display name and description, in the order of
// the type list; and the lookup of a type by display name or class-name suffix.
#pragma once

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
std::string HashTypeName(THashClass cls);
// The class name with everything up to and including its first "_" removed.
std::string ClassNameSuffix(THashClass cls);
// The registry text of cls ("display name=description"), empty when it has none.
std::string HashTypeEntryText(THashClass cls);
const std::vector<HashTypeEntry>& HashTypeList();

// Registers the 28 checksum types in the order of the type list; called once at start-up.
void RegisterHashTypes();

}  // namespace quandrel
