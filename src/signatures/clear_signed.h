// Reading a clear-signed OpenPGP message ("-----BEGIN PGP SIGNED MESSAGE-----"): the signed text
// with its dash-escaping undone, and the message itself as the bytes to verify. Only the first
// message counts; every other non-blank line of the file, before or after it, is outside.
//
//   const ClearSigned message = ReadClearSigned(fileBytes);
//   if (message.Found && message.Closed) { verify message.Message, then read message.Text }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quandrel::signatures {

struct ClearSigned {
    bool Found = false;   // the file holds the header line of a clear-signed message
    bool Closed = false;  // the message ends with a whole signature block
    // The signed lines, each followed by "\n". Trailing blanks and carriage returns are dropped:
    // the signature does not cover them, so they must not change what the list says.
    std::string Text;
    std::string_view Message;   // from the header line to the end of the signature block
    uint64_t OutsideLines = 0;  // non-blank lines before or after the message
};

// Whether the bytes (the start of a file is enough) hold the header line of a clear-signed message.
bool LooksClearSigned(std::string_view bytes);

ClearSigned ReadClearSigned(std::string_view file);

}  // namespace quandrel::signatures
