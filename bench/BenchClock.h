// The clock the benchmarks time their work by: the calling thread's CPU
// time in seconds, which other load on the machine disturbs least.
#pragma once

#include <time.h>

inline double CpuNow() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
