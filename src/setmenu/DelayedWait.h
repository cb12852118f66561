#pragma once

#include <cstdint>

namespace lanrover::crt {
class Crt;
}  // namespace lanrover::crt

namespace lanrover::setmenu {

// Rings the bell, then waits DelayCount milliseconds in 50 ms steps (at least one step); a key
// ends the wait and is read and thrown away.
void DelayedWait(crt::Crt& crt, unsigned DelayCount);

}  // namespace lanrover::setmenu
