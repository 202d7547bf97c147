// Figures of this process read from the operating system: resident memory and CPU time.
#pragma once

#include <cstdint>

namespace soak {

// Resident set size in bytes; 0 when it cannot be read.
uint64_t residentBytes();
// User and system CPU time of the whole process (every thread), in seconds.
double processCpuSeconds();

} // namespace soak
