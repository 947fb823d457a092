/*
 * Splits the command line into records in two passes: the first joins bare words to the item
 * before them, the second resolves file paths and matches keywords. The order matters because a
 * value is complete only once its following words are joined.
 */
#include "workbench/parameters.h"

namespace quandrel {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string UpperAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

}  // namespace

bool IsFileItem(const std::string& argument) {
    return StartsWith(argument, "/") || StartsWith(argument, "./") || StartsWith(argument, "../") ||
           StartsWith(argument, "\\") || (argument.size() >= 2 && argument[1] == ':');
}

// namesNoFile may be null; otherwise it is set either way. Only a leading backslash gets its
// backslashes turned into "/", so "C:\a" comes back unchanged.
std::string ResolveCommandLinePath(const std::string& path, const PathContext& context, bool* namesNoFile) {
    if (namesNoFile != nullptr) {
        *namesNoFile = StartsWith(path, "\\\\");
    }
    if (StartsWith(path, "\\")) {
        std::string relative = path;
        for (char& c : relative) {
            if (c == '\\') {
                c = '/';
            }
        }
        return context.ProgramPath + relative;
    }
    if (StartsWith(path, "./") || StartsWith(path, "../")) {
        return context.CurrentFolder + "/" + path;
    }
    return path;
}

bool StartsWithBareWord(const std::vector<std::string>& arguments) {
    return !arguments.empty() && !StartsWith(arguments.front(), "-") && !IsFileItem(arguments.front());
}

std::vector<TParameter> BuildParameters(const std::vector<std::string>& arguments,
                                        const PathContext& context) {
    std::vector<TParameter> records;
    for (const std::string& argument : arguments) {
        if (StartsWith(argument, "-") || IsFileItem(argument)) {
            TParameter record;
            record.Raw = argument;
            if (IsFileItem(argument)) {
                record.Key = "FILE";
            }
            records.push_back(record);
        } else if (records.empty()) {
            return {};  // a first bare word: the whole command line is ignored
        } else {
            // An unquoted path with a blank is put together again: "-load:/tmp/my" and
            // "list.chksum" give "-load:/tmp/my list.chksum". Several blanks between the words
            // come back as one.
            records.back().Raw.append(" ").append(argument);
        }
    }
    for (TParameter& record : records) {
        if (record.Key == "FILE") {
            record.Value = ResolveCommandLinePath(record.Raw, context, &record.NamesNoFile);
            continue;
        }
        // Upper case serves the comparison only; the value is cut from Raw and keeps its case. For
        // "-Mode:md5" the cut is 4 + 2 = 6 characters, the keyword with its "-" and ":", which
        // leaves "md5". An item that matches no keyword stays in the result with Key and Value
        // empty.
        const std::string upper = UpperAscii(record.Raw);
        for (const std::string& keyword : ParameterKeywords) {
            if (StartsWith(upper, ("-" + UpperAscii(keyword) + ":").c_str())) {
                record.Key = keyword;
                record.Value = record.Raw.substr(keyword.size() + 2);
                break;
            }
        }
    }
    return records;
}

}  // namespace quandrel
