// The processor time of the calling thread, in seconds: speeds are measured by it, so that a
// thread that waited for the processor does not make what it ran look slow.
#pragma once

#include <time.h>

namespace quandrel {

inline double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace quandrel
