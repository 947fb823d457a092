// Every type whose digest does not depend on how the input is split gives the same digest for
// any split of its input over Update calls as for one call.
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "hash/hash_types.h"

using namespace quandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterHashTypes();
        return true;
    }();
    (void)registered;
    if (size < 2) {
        return 0;
    }
    // The first two bytes choose the type and seed the piece lengths.
    const std::vector<HashTypeEntry>& types = HashTypeList();
    const HashTypeEntry& entry = types[data[0] % types.size()];
    const std::string name = entry.Text.substr(0, entry.Text.find('='));
    if (name == "Square" || name == "XOR-32") {
        return 0;
    }
    unsigned seed = data[1];
    data += 2;
    size -= 2;

    std::unique_ptr<THash> whole = entry.Class->Create();
    whole->Reset();
    whole->Update(data, static_cast<int32_t>(size));
    whole->Finish();
    const std::string expected(reinterpret_cast<const char*>(whole->DigestBytes()), whole->DigestSize());

    std::unique_ptr<THash> pieces = entry.Class->Create();
    pieces->Reset();
    for (size_t pos = 0; pos < size;) {
        seed = seed * 1103515245u + 12345u;
        size_t n = std::min<size_t>((seed >> 16) % 200, size - pos);
        pieces->Update(data + pos, static_cast<int32_t>(n));
        pos += n;
    }
    pieces->Finish();
    FUZZ_CHECK(std::string(reinterpret_cast<const char*>(pieces->DigestBytes()), pieces->DigestSize()) ==
               expected);
    return 0;
}
