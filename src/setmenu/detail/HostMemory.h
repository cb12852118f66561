#pragma once

namespace lanrover::setmenu {

// Gives the host back the memory freed since (the pages of freed blocks the allocator keeps for
// later), so that what a large piece of work used and let go does not stay resident. Does
// nothing where the allocator cannot do it.
void ReturnFreedMemory();

}  // namespace lanrover::setmenu
