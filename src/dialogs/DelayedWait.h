#pragma once

namespace lanrover::win {
class Toolkit;
}  // namespace lanrover::win

namespace lanrover::dialogs {

// Rings the bell, then waits DelayCount milliseconds in 50 ms steps (at least one step); unless
// ForceWait, a key ends the wait and is read and thrown away (Ctrl+L shows the screen again
// first). A new terminal size meanwhile lays the screen out again (the toolkit's backdrop and
// windows) for it.
void DelayedWait(win::Toolkit& kit, unsigned DelayCount, bool ForceWait = false);

}  // namespace lanrover::dialogs
