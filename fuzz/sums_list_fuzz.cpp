// Reading a sums list of arbitrary bytes, with each kind of type hint: never crashes, keeps memory
// bounded, and every line it takes as a checksum line is consistent and reads back the same when
// written out again in the GNU form.
#include <string>

#include "fuzz_check.h"
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "sums/line_source.h"
#include "sums/list_line.h"
#include "sums/list_lookup.h"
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
        FUZZ_CHECK(!line.Name.empty() && !line.Hex.empty() && AllHex(line.Hex));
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = Registered();
    (void)registered;
    const std::string content(reinterpret_cast<const char*>(data), size);
    ReadWith(content, nullptr, false);
    ReadWith(content, FindHashType("Message Digest 5"), false);
    ReadWith(content, FindHashType("CRC-32"), true);
    for (const char* list : {"/d/SHA1SUMS", "/d/x.sfv", "/d/list.txt"}) {
        MemoryStream stream(content);
        const ListLookup found = FindListEntry(stream, list, "/d/sub/file.bin");
        FUZZ_CHECK(!found.Found || (found.IsList && !found.Hex.empty() && AllHex(found.Hex)));
    }
    return 0;
}
