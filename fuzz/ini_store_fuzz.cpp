// The INI store over arbitrary bytes: loading and reading never crash, a value read is at most
// kValueLimit characters, and a value written reads back as written, also after an update of the file and a
// load, while the keys it does not touch keep their values.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "memory_files.h"
#include "workbench/ini_store.h"

using namespace quandrel;

namespace {

constexpr const char* kPath = "/data/file.ini";

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// A name the store can write and find again: no brackets, "=" or line ends, no blanks at its ends.
std::string WritableName(std::string_view text, std::string_view fallback) {
    std::string name;
    for (char c : text.substr(0, 40)) {
        if (c != '[' && c != ']' && c != '=' && c != '\r' && c != '\n' && c != '\0') {
            name += c;
        }
    }
    name = std::string(Trimmed(name));
    return name.empty() ? std::string(fallback) : name;
}

// The section of the file's first header and the key of the line after it, as the fuzzer finds them.
std::pair<std::string, std::string> NamesFrom(std::string_view content) {
    size_t open = content.find('[');
    size_t close = open == std::string_view::npos ? open : content.find(']', open);
    if (close == std::string_view::npos) {
        return {"Info", "Version"};
    }
    size_t lineStart = content.find('\n', close);
    size_t equals = lineStart == std::string_view::npos ? lineStart : content.find('=', lineStart);
    std::string key = equals == std::string_view::npos
                          ? std::string("Value")
                          : WritableName(content.substr(lineStart + 1, equals - lineStart - 1), "Value");
    return {WritableName(content.substr(open + 1, close - open - 1), "Info"), key};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    MemoryFiles files;
    files.Files[kPath] = input;
    IniFile ini = IniFile::Load(files, kPath);
    FUZZ_CHECK(ini.Complete() == (size <= IniFile::kReadLimit));
    if (ini.Complete()) {
        FUZZ_CHECK(ini.Content() == input);
    }

    // Plain names, not a structured binding: clang 14 lets no lambda capture one.
    const std::pair<std::string, std::string> names = NamesFrom(input);
    const std::string& section = names.first;
    const std::string& key = names.second;
    const std::vector<std::pair<std::string, std::string>> probes = {{"Info", "Version"},
                                                                     {"Info", "Dateityp"},
                                                                     {"Checksumme", "Typ"},
                                                                     {"Checksumme", "Value"},
                                                                     {section, key}};
    std::vector<std::optional<std::string>> before;
    for (const auto& [s, k] : probes) {
        before.push_back(ini.Read(s, k));
        FUZZ_CHECK(!before.back() || before.back()->size() <= IniFile::kValueLimit);
    }

    // The value: the input's last line without line ends or NUL and blanks at its ends; "[", "]"
    // and "=" may stand in a value.
    std::string value;
    for (char c : input.substr(input.rfind('\n') + 1, IniFile::kValueLimit)) {
        if (c != '\r' && c != '\0') {
            value += c;
        }
    }
    value = std::string(Trimmed(value));
    ini.WriteString(section, key, value);
    FUZZ_CHECK(ini.Read(section, key) == value);
    for (size_t i = 0; i < probes.size(); ++i) {
        const bool same = SameIniName(probes[i].first, section) && SameIniName(probes[i].second, key);
        FUZZ_CHECK(same || ini.Read(probes[i].first, probes[i].second) == before[i]);
    }

    // The same write through an update of the file leaves the same bytes.
    IniFile::Update(files, kPath, [&](IniFile& stored) {
        stored.WriteString(section, key, value);
        FUZZ_CHECK(stored.Content() == ini.Content());
    });
    const IniFile again = IniFile::Load(files, kPath);
    FUZZ_CHECK(again.Read(section, key) == value);
    FUZZ_CHECK(again.Content() == ini.Content());
    return 0;
}
