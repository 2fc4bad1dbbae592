#pragma once

#include <QtGlobal>
#include <time.h>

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
