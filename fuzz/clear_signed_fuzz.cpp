// The clear-signed reader on arbitrary bytes: never crashes; signed text only from a closed
// message; the message it hands to GnuPG lies in the file and reads back as the same text.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "signatures/clear_signed.h"

using namespace quandrel::signatures;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    const ClearSigned read = ReadClearSigned(file);
    FUZZ_CHECK(read.Found == LooksClearSigned(file));
    FUZZ_CHECK(read.Found || (!read.Closed && read.Text.empty() && read.OutsideLines == 0));
    FUZZ_CHECK(read.Closed || read.Text.empty());
    if (!read.Closed) {
        return 0;
    }
    FUZZ_CHECK(read.Message.data() >= file.data() &&
               read.Message.data() + read.Message.size() <= file.data() + size);
    FUZZ_CHECK(read.Message.substr(0, 34) == "-----BEGIN PGP SIGNED MESSAGE-----");
    // Every signed line ends in a line feed, without the blanks the signature ignores before it.
    FUZZ_CHECK(read.Text.empty() || read.Text.back() == '\n');
    for (size_t at = read.Text.find('\n'); at != std::string::npos; at = read.Text.find('\n', at + 1)) {
        FUZZ_CHECK(at == 0 ||
                   (read.Text[at - 1] != ' ' && read.Text[at - 1] != '\t' && read.Text[at - 1] != '\r'));
    }
    // The message alone reads as the same text, with nothing outside it.
    const ClearSigned again = ReadClearSigned(read.Message);
    FUZZ_CHECK(again.Closed && again.Text == read.Text && again.OutsideLines == 0 &&
               again.Message == read.Message);
    return 0;
}
