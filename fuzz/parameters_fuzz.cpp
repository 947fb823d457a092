// Building and resolving command-line records never crashes; every record is well formed.
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "workbench/parameters.h"

using namespace quandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Arguments are separated by NUL bytes, as the system hands them over.
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    const PathContext context{"/opt/quandrel/", "/home/user"};
    for (const TParameter& record : BuildParameters(arguments, context)) {
        FUZZ_CHECK(!record.Raw.empty());
        FUZZ_CHECK(record.Key.empty() || record.Key == "FILE" || record.Value.size() < record.Raw.size());
    }
    return 0;
}
