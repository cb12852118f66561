#pragma once

namespace lanrover::crt {
class Crt;
}  // namespace lanrover::crt

namespace lanrover::dialogs {

// Rings the bell, then waits DelayCount milliseconds in 50 ms steps (at least one step); unless
// ForceWait, a key ends the wait and is read and thrown away.
void DelayedWait(crt::Crt& crt, unsigned DelayCount, bool ForceWait = false);

}  // namespace lanrover::dialogs
