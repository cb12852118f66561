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

// Answers of HandleMousePress: which hot region of the window's frame the press hit.
using HotCode = std::uint8_t;

inline constexpr HotCode hsNone = 0;     // no hot region
inline constexpr HotCode hsRegion0 = 1;  // drags the window
inline constexpr HotCode hsRegion1 = 2;  // resizes the window
inline constexpr HotCode hsRegion2 = 3;  // left to the caller
inline constexpr HotCode hsRegion3 = 4;  // closes the window (the close box)

// BIOS key words the processors know.
namespace keys {
inline constexpr crt::KeyWord Enter = 0x1C0D;
inline constexpr crt::KeyWord Esc = 0x011B;
inline constexpr crt::KeyWord Backspace = 0x0E08;
inline constexpr crt::KeyWord Tab = 0x0F09;
inline constexpr crt::KeyWord ShiftTab = 0x0F00;
inline constexpr crt::KeyWord Up = 0x4800;
inline constexpr crt::KeyWord Down = 0x5000;
inline constexpr crt::KeyWord Left = 0x4B00;
inline constexpr crt::KeyWord Right = 0x4D00;
inline constexpr crt::KeyWord Home = 0x4700;
inline constexpr crt::KeyWord End = 0x4F00;
inline constexpr crt::KeyWord PgUp = 0x4900;
inline constexpr crt::KeyWord PgDn = 0x5100;
inline constexpr crt::KeyWord Ins = 0x5200;
inline constexpr crt::KeyWord Del = 0x5300;
inline constexpr crt::KeyWord CtrlR = 0x1312;
inline constexpr crt::KeyWord CtrlY = 0x1519;
}  // namespace keys

// One command with what caused it.
struct CommandEvent {
  Command cmd = ccNone;
  crt::KeyWord key = 0;     // the key word, for ccChar / ccCtrlChar and key commands
  crt::MouseEvent mouse{};  // the mouse event, for mouse commands
  bool fromMouse = false;
};

}  // namespace lanrover::win
