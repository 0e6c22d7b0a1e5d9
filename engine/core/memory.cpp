/*
 * Tunes glibc's malloc through mallopt and malloc_trim; with any other C library both calls do
 * nothing.
 */
#include "engine/core/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng::memory {

void MapLargeBlocks(size_t bytes) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
#else
  (void)bytes;
#endif
}

void ReturnFreed() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace eng::memory
