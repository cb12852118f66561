#pragma once

#include <chrono>

#include "dialogs/KvDialog.h"
#include "support/SnapshotConsole.h"
#include "support/TestWorld.h"

namespace lanrover::testsupport {

// The launcher's popups on a headless world whose console keeps the images shown while the
// program waited for input.
struct PopupWorld : BasicTestWorld<SnapshotConsole> {
  explicit PopupWorld(crt::ScreenSize size = {80, 25}, bool color = true)
      : BasicTestWorld({.size = size, .color = color}), dialog(platform) {}

  // The first image shown while the program waited for input.
  const SnapshotConsole::Image& Open() const { return console.images.at(0); }
  std::chrono::milliseconds Elapsed() { return clock.Now(); }

  dialogs::KvDialog dialog;
};

}  // namespace lanrover::testsupport
