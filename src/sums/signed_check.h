// A list opened for -c: its signature checked and the verdict said on standard error before any
// of its files, so that standard output stays what the lines checked give.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hash/hash.h"
#include "sums/options.h"

namespace quandrel::sums {

// The stream of what is read as the list (the signed text of a signed one), or null when none of
// its files may be checked: a bad signature, or anything but a good one (by options.Key) when a
// signature is required. say(text) writes one message. Throws what the stream's Read throws.
std::unique_ptr<TStream> OpenListToCheck(const std::string& list, std::unique_ptr<TStream> stream,
                                         const SumsOptions& options,
                                         const std::function<void(const std::string&)>& say);

}  // namespace quandrel::sums
