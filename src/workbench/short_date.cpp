/*
 * Formats the current local time, setting the process-wide LC_TIME only once.
 */
#include "workbench/short_date.h"

#include <clocale>
#include <ctime>

namespace quandrel {

std::string SystemShortDate() {
    static const bool localeSet = [] {
        std::setlocale(LC_TIME, "");
        return true;
    }();
    (void)localeSet;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    size_t length = std::strftime(text, sizeof text, "%x", &local);
    // strftime returns 0 when the text does not fit, giving an empty string.
    return std::string(text, length);
}

}  // namespace quandrel
