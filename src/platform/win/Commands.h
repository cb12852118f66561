#pragma once

#include <cstdint>

#include "platform/crt/Cell.h"
#include "platform/crt/ConsoleDevice.h"

namespace lanrover::win {

// What a command processor makes of one key or mouse event. The values of ccSelect and ccQuit are
// the ones callers compare against.
using Command = std::uint8_t;

inline constexpr Command ccNone = 0;       // nothing the control acts on
inline constexpr Command ccChar = 1;       // a displayable character
inline constexpr Command ccCtrlChar = 2;   // a control character without a command of its own
inline constexpr Command ccSelect = 3;     // Enter, or a press on the pick list's bar
inline constexpr Command ccQuit = 4;       // Esc, Ctrl+Break, the right mouse button
inline constexpr Command ccError = 5;      // the control could not run
inline constexpr Command ccMouseSel = 6;   // a left press the control leaves to the caller
inline constexpr Command ccMouseDown = 7;  // motion with the left button held
inline constexpr Command ccLeft = 8;
inline constexpr Command ccRight = 9;
inline constexpr Command ccUp = 10;
inline constexpr Command ccDown = 11;
inline constexpr Command ccHome = 12;
inline constexpr Command ccEnd = 13;
inline constexpr Command ccPageUp = 14;
inline constexpr Command ccPageDn = 15;
inline constexpr Command ccBack = 16;     // backspace: delete left of the cursor
inline constexpr Command ccDel = 17;      // delete at the cursor
inline constexpr Command ccIns = 18;      // toggle insert and overtype
inline constexpr Command ccTab = 19;      // next control
inline constexpr Command ccBackTab = 20;  // previous control
inline constexpr Command ccRestore = 21;  // put the field back as it was (Ctrl+R)
inline constexpr Command ccDelLine = 22;  // empty the field (Ctrl+Y)
inline constexpr Command ccExtKey = 23;   // an extended key without a command of its own (Alt+K)
// The screen changed size and the toolkit has laid every window out again: a control that keeps
// screen positions of its own takes them afresh.
inline constexpr Command ccScreenSize = 24;

// Answers of HandleMousePress: which hot region of the window's frame the press hit.
using HotCode = std::uint8_t;

inline constexpr HotCode hsNone = 0;     // no hot region
inline constexpr HotCode hsRegion0 = 1;  // drags the window
inline constexpr HotCode hsRegion1 = 2;  // resizes the window
inline constexpr HotCode hsRegion2 = 3;  // left to the caller
inline constexpr HotCode hsRegion3 = 4;  // closes the window (the close box)

// One command with what caused it.
struct CommandEvent {
  Command cmd = ccNone;
  crt::KeyWord key = 0;     // the key word, for ccChar / ccCtrlChar and key commands
  crt::MouseEvent mouse{};  // the mouse event, for mouse commands
  bool fromMouse = false;
};

}  // namespace lanrover::win
