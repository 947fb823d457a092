// The small files around a list: signatures, public keys, keyrings. Read whole, never waiting on
// a FIFO, and refused when larger than any signature or key would be.
#pragma once

#include <optional>
#include <string>

namespace quandrel::signatures {

// The file's bytes; nothing when it cannot be read, with the reason in error.
std::optional<std::string> ReadSideFile(const std::string& path, std::string& error);

}  // namespace quandrel::signatures
