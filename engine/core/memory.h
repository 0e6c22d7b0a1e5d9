#pragma once
// The process's heap: how large blocks are taken from the system, and handing freed
// memory back.
//
// Pictures come and go in blocks of megabytes (rasters, decoded pixels, drawing
// surfaces), on the frame's thread and on decoding workers. By default the C library
// raises its bar for mapping a block on its own each time such a block is freed, so
// later pictures land in the heaps of the threads that made them and their memory is
// kept there after they go. Large blocks are mapped on their own instead (given back
// as soon as they are freed), and what the heaps keep free can be handed back.
#include <cstddef>

namespace eng::memory {

// Blocks of at least `bytes` are mapped on their own, always (the C library does not
// move the bar). Called once at start-up; does nothing where the C library has no
// such setting.
void MapLargeBlocks(size_t bytes = 256u << 10);
// Hands the free memory the heaps hold back to the system (after a burst of freeing:
// an area left behind). Costs a walk over the heaps; not for every frame.
void ReturnFreed();

}  // namespace eng::memory
