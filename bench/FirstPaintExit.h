#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <time.h>

// Ends a start-up child of bench_startup: prints its peak resident memory in
// kB (VmHWM, this program's own, which the parent's wait4 cannot tell apart
// from the parent's memory at the fork), the monotonic time of its end (so
// the parent's wall time does not include its own polling) and the number of
// threads running, and leaves at once, since tearing down is no part of a
// start. Uses the C library only, as the bare program links nothing but Qt
// Widgets.
[[noreturn]] inline void reportPeakAndExit()
{
    timespec end {};
    clock_gettime(CLOCK_MONOTONIC, &end);
    long peakKb = -1;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "VmHWM:", 6) == 0) {
                peakKb = std::strtol(line + 6, nullptr, 10);
                break;
            }
        }
        std::fclose(status);
    }
    int threads = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        // BENCH_THREADS=1 names them on stderr.
        const bool name = std::getenv("BENCH_THREADS") != nullptr;
        while (const dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] == '.')
                continue;
            ++threads;
            char path[300];
            std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
            FILE* comm = name ? std::fopen(path, "r") : nullptr;
            if (comm) {
                char text[64] = {};
                if (std::fgets(text, sizeof text, comm))
                    std::fprintf(stderr, "thread: %s", text);
                std::fclose(comm);
            }
        }
        closedir(tasks);
    }
    std::printf("peak_kb=%ld\nend_ns=%lld\nthreads=%d\n", peakKb,
        static_cast<long long>(end.tv_sec) * 1000000000LL + end.tv_nsec, threads);
    std::fflush(stdout);
    std::_Exit(peakKb > 0 ? 0 : 1);
}
