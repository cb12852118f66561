#pragma once

#include <string>

#include "config/ColorSets.h"

namespace lanrover::config {

// What the system set-up found, for the rest of the run: read once, never changed.
struct SystemState {
  std::string DefDir;    // the directory the launcher was started in
  std::string RunDir;    // the program's own directory, with a trailing backslash
  std::string MainDir;   // where the set files are looked for unless the command line says
  std::string SwapFile;  // the DOS name of the swap file, on drive C:
  ColorSets Colors;      // the built-in sets, with the colour library's over them
};

}  // namespace lanrover::config
