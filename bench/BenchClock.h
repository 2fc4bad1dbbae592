#pragma once

#include <QtGlobal>
#include <algorithm>
#include <time.h>
#include <vector>

// CPU time of the whole process, in nanoseconds: a helper thread counts too,
// and other programs on the machine do not.
inline qint64 processNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The process CPU time that `run` takes.
template <class F> qint64 timed(F&& run)
{
    const qint64 start = processNanoseconds();
    run();
    return processNanoseconds() - start;
}

// The middle value; the mean of the two middle ones for an even count.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
