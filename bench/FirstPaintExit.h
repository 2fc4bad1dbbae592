#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Ends a start-up child of bench_startup: prints its peak resident memory in
// kB (VmHWM, this program's own, which the parent's wait4 cannot tell apart
// from the parent's memory at the fork) and leaves at once, since tearing
// down is no part of a start. Uses the C library only, as the bare program
// links nothing but Qt Widgets.
[[noreturn]] inline void reportPeakAndExit()
{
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
    std::printf("peak_kb=%ld\n", peakKb);
    std::fflush(stdout);
    std::_Exit(peakKb > 0 ? 0 : 1);
}
