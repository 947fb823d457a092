// Reads test vector files: sections named by display name, "In"/"Out" hex pairs, "#" comments.
//
//   # source: RFC 1321
//   [Message Digest 5]
//   In = 616263
//   Out = 900150983CD24FB0D6963F7D28E17F72
#pragma once

#include <string>
#include <vector>

struct HashVector {
    std::string File;
    int Line = 0;
    std::string TypeName;
    std::string Input;     // raw bytes
    std::string Expected;  // uppercase hex
};

std::string HexToBytes(const std::string& hex);
std::string BytesToHex(const std::string& bytes);
std::vector<HashVector> ReadVectorFiles(const std::string& folder);
