// The control: a file of platform/text that includes its own layer's header builds.
#include "platform/text/Strings.h"
