#pragma once

#include <cstdint>
#include <string>

#include "config/ColorSets.h"
#include "platform/crt/Crt.h"

namespace lanrover::config {

// The mouse's speed: mickeys per eight pixels, across and down.
struct MouseSettings {
  std::uint8_t MouseX = 5;
  std::uint8_t MouseY = 10;
};

// What the system set-up found and chose, for the rest of the run: read once, never changed.
struct SystemState {
  std::string DefDir;    // the directory the launcher was started in
  std::string RunDir;    // the program's own directory, with a trailing backslash
  std::string MainDir;   // where the set files are looked for unless the command line says
  std::string SwapFile;  // the DOS name of the swap file, on drive C:
  // The colour library the sets were read from: before the set-up its name, after it the
  // file found (directory and name), or empty when there was none.
  std::string LibName;
  ColorSets Colors;       // the built-in sets, with the colour library's over them
  bool SaveFont = false;  // the 8x8 font was on at the start: put back at the end
  MouseSettings Mouse;    // applied whenever the mouse is set up again
  // The screen's colour choice, taken once the colour library's popups are over: those still
  // show as the screen started.
  crt::ColorChoice ColorChoice = crt::ColorChoice::UseDefault;
};

}  // namespace lanrover::config
