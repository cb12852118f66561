// A file of platform/text that includes the set menu: a layer above it, which the build refuses.
#include "setmenu/SetMenu.h"
