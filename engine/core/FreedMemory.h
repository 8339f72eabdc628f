#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

// Hands the pages of freed blocks back to the system. After a scene's worth of objects (or the
// driver's buffers for them) has gone, the allocator would otherwise keep those holes resident,
// and every reload would grow the process a little.
inline void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine
