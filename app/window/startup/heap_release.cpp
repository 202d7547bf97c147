// The C library's threshold for blocks of their own, fixed at start.
#include "startup/heap_release.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Blocks from this size up are mapped on their own; smaller ones stay in the heap, so the
// many small and middle-sized blocks of the windows cost no system call.
constexpr int kOwnMappingFrom = 1024 * 1024;

} // namespace

void returnLargeBlocksToSystem()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
#endif
}
