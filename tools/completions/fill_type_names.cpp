// Writes a shell completion from its template, with @TYPE_NAMES@ replaced by the short names of the
// checksum types, lower case, in the order of the type list: the completions offer what the
// program takes, from the program's own table. Run by the build.
// Usage: fill_type_names TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "hash/hash_types.h"

namespace {

constexpr char kPlaceholder[] = "@TYPE_NAMES@";

// Short names stand unquoted in every shell's word list.
bool FitsAShellWord(const std::string& name) {
    for (const char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '/' || c == '_';
        if (!plain) {
            return false;
        }
    }
    return !name.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fill_type_names TEMPLATE OUTPUT\n";
        return 2;
    }
    quandrel::RegisterHashTypes();
    std::string names;
    std::set<std::string> seen;
    for (const quandrel::ShortName& row : quandrel::ShortNameTable()) {
        std::string name(row.Name);
        for (char& c : name) {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        if (!FitsAShellWord(name)) {
            std::cerr << "fill_type_names: the short name '" << row.Name << "' needs quoting in a shell\n";
            return 1;
        }
        if (quandrel::FindHashTypeByShortName(name) != nullptr && seen.insert(name).second) {
            names += (names.empty() ? "" : " ") + name;
        }
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    if (!in || content.find(kPlaceholder) == std::string::npos) {
        std::cerr << "fill_type_names: " << argv[1] << " cannot be read or has no " << kPlaceholder << "\n";
        return 1;
    }
    for (size_t at = content.find(kPlaceholder); at != std::string::npos;
         at = content.find(kPlaceholder, at)) {
        content.replace(at, sizeof kPlaceholder - 1, names);
        at += names.size();
    }
    const std::string temporary = std::string(argv[2]) + ".part";
    std::ofstream out(temporary, std::ios::binary);
    out << content;
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << "fill_type_names: " << argv[2] << " cannot be written\n";
        return 1;
    }
    return 0;
}
