// The command line as records: file items, keyword items ("-keyword:value") and the bare words
// joined to the item before them.
#pragma once

#include <string>
#include <vector>

namespace quandrel {

struct TParameter {
    std::string Raw;           // the argument with any following bare words joined to it
    std::string Key;           // "FILE", one of ParameterKeywords, or empty
    std::string Value;         // the path of a file item, the text after the colon of a keyword item
    bool NamesNoFile = false;  // a program-relative path that begins with two backslashes
};

inline const std::vector<std::string> ParameterKeywords = {"load", "checksum", "save",
                                                           "mode", "exit",     "silent"};

// Where relative paths of the command line are resolved.
struct PathContext {
    std::string ProgramPath;    // with a trailing "/"
    std::string CurrentFolder;  // without a trailing "/"
};

// Whether an argument is a file item: "/", "./", "../", "\" (the program's folder), or a second
// character ":" (a drive letter).
bool IsFileItem(const std::string& argument);

// Resolves a path of the command line: "\" relative to the program's folder (backslashes read as
// "/"), "./" and "../" relative to the current folder; anything else stays as it is. A path that
// begins with two backslashes names no file.
std::string ResolveCommandLinePath(const std::string& path, const PathContext& context, bool* namesNoFile);

// Whether the first argument is a bare word, which makes the whole command line ignored.
bool StartsWithBareWord(const std::vector<std::string>& arguments);

// Builds and resolves the records; empty when the first argument is a bare word.
std::vector<TParameter> BuildParameters(const std::vector<std::string>& arguments,
                                        const PathContext& context);

}  // namespace quandrel
