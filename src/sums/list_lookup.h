// Finding the line of one file in a sums list, for loading a list as the reference of that file:
// the line whose name, relative to the list's folder, is the file's path; else the first line
// whose name ends in the file's base name.
#pragma once

#include <string>

#include "hash/hash.h"
#include "sums/list_line.h"

namespace quandrel::sums {

struct ListLookup {
    bool IsList = false;                // at least one line reads as a checksum line
    bool Found = false;                 // a line names the file
    std::string Hex;                    // its checksum as written
    THashClass Class = nullptr;         // its type from the tag or the list's name; null: not known
    std::vector<ListLine::Check> More;  // further checksums of the line (hashdeep)
    int64_t Size = -1;
    THashClass ListType = nullptr;  // the type the list's name gives; null: none
    uint64_t FirstUnreadable = 0;   // the number of the first line that is no checksum line; 0: none
};

// Reads the list from the stream (the list's path gives its folder and its name's type) and looks
// for the line of filePath. Reads to the end unless a line names the file exactly; memory stays
// bounded. Throws what the stream's Read throws.
ListLookup FindListEntry(TStream& list, const std::string& listPath, const std::string& filePath);

// The types whose checksums have as many hex digits as given, in list order.
std::vector<THashClass> CandidatesFor(size_t hexDigits);
// What -c searches for a line without a type: those types, then, from 128 bits on, BLAKE2b and
// BLAKE3 of that length where the list has no such type (b2sum -l and b3sum -l lists without a
// telling name).
std::vector<THashClass> SearchedTypesFor(size_t hexDigits);

}  // namespace quandrel::sums
