// Reading a sums list of arbitrary bytes, with each kind of type hint and in every layout (one-line
// forms, hashdeep, gpg --print-md, sidecars): never crashes, keeps memory bounded, and every line
// it takes as a checksum line is consistent and reads back the same when written out again as a
// BSD line.
#include <string>

#include "fuzz_check.h"
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "sums/line_source.h"
#include "sums/list_line.h"
#include "sums/list_lookup.h"
#include "sums/list_reader.h"
#include "sums/list_types.h"
#include "sums/names.h"

using namespace quandrel;
using namespace quandrel::sums;

namespace {

bool Registered() {
    RegisterStandardFormats();
    RegisterHashTypes();
    return true;
}

bool AllHex(const std::string& text) {
    return text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

void ReadWith(const std::string& content, THashClass fixed, bool sfv) {
    MemoryStream stream(content);
    LineSource lines(stream);
    ListLineReader reader(fixed, sfv);
    std::string text;
    bool tooLong = false;
    while (lines.Next(text, tooLong)) {
        FUZZ_CHECK(text.size() <= LineSource::kLineLimit && (!tooLong || text.empty()));
        const ListLine line = reader.Parse(text);
        if (line.What != ListLine::Kind::Entry) {
            continue;
        }
        // A tagged line may name the empty name ("\SHA1 () = ..."), as sha1sum reads it: its file
        // then fails to open. The other forms need a name.
        FUZZ_CHECK((!line.Name.empty() || line.Class != nullptr) && !line.Hex.empty() && AllHex(line.Hex));
        FUZZ_CHECK(line.Hex.size() % 2 == 0);
        if (line.Class != nullptr) {
            FUZZ_CHECK(!DigestOfListHex(line.Class, line.Hex).empty());
        }
        // Written out as a list line of its own and read again, it gives the same.
        if (line.Class != nullptr && line.Name.find('\0') == std::string::npos) {
            const bool escape = NeedsEscape(line.Name);
            std::string written = escape ? std::string(1, '\\') : std::string();
            written += BsdTag(line.Class);
            written += " (" + (escape ? EscapeName(line.Name) : line.Name) + ") = " + line.Hex;
            ListLineReader again(nullptr, false);
            const ListLine back = again.Parse(written);
            FUZZ_CHECK(back.What == ListLine::Kind::Entry && back.Name == line.Name && back.Hex == line.Hex &&
                       back.Class == line.Class);
        }
    }
}

// The whole-list reader: line numbers that only grow and stay within the list, entries whose every
// checksum fits its type, and names that a sidecar takes from the list's name.
void ReadList(const std::string& content, const std::string& listPath, THashClass given) {
    MemoryStream stream(content);
    const ListFormat format = FormatOfList(listPath, given);
    ListReader reader(stream, format);
    uint64_t lines = 1;
    for (char c : content) {
        lines += c == '\n' ? 1 : 0;
    }
    uint64_t last = 0;
    for (ListLine line; reader.Next(line);) {
        FUZZ_CHECK(line.LineNumber >= last && line.LineNumber >= 1 && line.LineNumber <= lines);
        last = line.LineNumber;
        if (line.What != ListLine::Kind::Entry) {
            continue;
        }
        FUZZ_CHECK(!line.Hex.empty() && AllHex(line.Hex) && line.Hex.size() % 2 == 0);
        FUZZ_CHECK(line.Hex.size() <= LineSource::kLineLimit);
        if (line.Class != nullptr) {
            FUZZ_CHECK(!DigestOfListHex(line.Class, line.Hex).empty());
        }
        for (const ListLine::Check& check : line.More) {
            FUZZ_CHECK(check.Class != nullptr && !DigestOfListHex(check.Class, check.Hex).empty());
        }
        FUZZ_CHECK(line.More.empty() || line.Class != nullptr);
        FUZZ_CHECK(line.Size >= -1);
        FUZZ_CHECK(!format.FromStandardInput || line.Name != "-");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = Registered();
    (void)registered;
    const std::string content(reinterpret_cast<const char*>(data), size);
    ReadWith(content, nullptr, false);
    ReadWith(content, FindHashType("Message Digest 5"), false);
    ReadWith(content, FindHashType("CRC-32"), true);
    ReadList(content, "/d/list.txt", nullptr);
    ReadList(content, "/d/x.tar.gz.sha256", nullptr);
    ReadList(content, "/d/B2SUMS", nullptr);
    ReadList(content, "-", FindHashTypeByAnyName("b3"));
    for (const char* list : {"/d/SHA1SUMS", "/d/x.sfv", "/d/list.txt", "/d/sub/file.bin.md5"}) {
        MemoryStream stream(content);
        const ListLookup found = FindListEntry(stream, list, "/d/sub/file.bin");
        FUZZ_CHECK(!found.Found || (found.IsList && !found.Hex.empty() && AllHex(found.Hex)));
    }
    return 0;
}
