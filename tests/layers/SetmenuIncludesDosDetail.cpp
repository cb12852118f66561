// A file of setmenu that includes a detail/ header of the DOS layer, private to it.
#include "platform/dos/detail/DirCache.h"
