/*
 * Calls malloc_trim only when __GLIBC__ is defined at this point.
 */
#include "platform/dos/HostMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lanrover::dos {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace lanrover::dos
