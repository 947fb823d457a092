// Today's date in the user's regional short date format: the error log's date stamp.
#pragma once

#include <string>

namespace quandrel {

// strftime("%x") under the user's LC_TIME (set from the environment on the first call).
std::string SystemShortDate();

}  // namespace quandrel
