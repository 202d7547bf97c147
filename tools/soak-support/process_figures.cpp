// Resident memory from /proc/self/statm and CPU time from getrusage.
#include "process_figures.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace soak {

uint64_t residentBytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    // The first two fields of statm are total size and resident size, both counted in pages.
    const int read = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    if (read != 2)
        return 0;
    const long page = sysconf(_SC_PAGESIZE);
    // For example, 25000 resident pages × 4096 bytes is 102400000 bytes; 4096 stands in when
    // sysconf gives no page size.
    return uint64_t(resident) * uint64_t(page > 0 ? page : 4096);
}

double processCpuSeconds()
{
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0.0;
    // Microseconds are divided by 1e6 and added to the seconds of user and system time.
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6
           + double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
}

} // namespace soak
