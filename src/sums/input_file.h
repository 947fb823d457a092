// Opening the files to hash, with the system's reason when that fails: the messages follow the
// system's wording ("No such file or directory", "Is a directory").
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hash/hash.h"

namespace quandrel::sums {

// The reason for a name that is neither a regular file nor a folder, where only regular files may
// be read: reading a FIFO or a device named in a list could block or never end.
constexpr int kNotRegularFile = -1;

struct OpenedInput {
    std::unique_ptr<TStream> Stream;
    int64_t Size = -1;  // -1: not known in advance (standard input, a pipe)
    int Error = 0;      // an errno value or kNotRegularFile when Stream is null
};

// A read that failed; Error is the errno value.
class ReadFailure : public EFileError {
public:
    explicit ReadFailure(int error);
    int Error;
};

// Opens "-" as standard input, anything else as a path. With regularOnly only a regular file
// opens, and the open never waits (a FIFO without a writer would).
OpenedInput OpenInput(const std::string& path, bool regularOnly);
using Opener = std::function<OpenedInput(const std::string& path, bool regularOnly)>;

// The text for an Error value.
std::string ErrorText(int error);

}  // namespace quandrel::sums
