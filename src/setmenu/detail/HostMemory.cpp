/*
 * Trims the glibc heap with malloc_trim; elsewhere the function body is empty.
 */
#include "setmenu/detail/HostMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lanrover::setmenu {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace lanrover::setmenu
