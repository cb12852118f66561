#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/KvDialog.h"
#include "platform/Platform.h"
#include "platform/crt/Crt.h"
#include "platform/crt/HeadlessConsole.h"
#include "platform/crt/Mouse.h"
#include "platform/crt/ScreenDump.h"
#include "platform/crt/VirtualClock.h"
#include "platform/win/Toolkit.h"
#include "support/TempDrives.h"

namespace lanrover::dialogs::test {

// A headless console that keeps every distinct image it was shown at the moments the program
// looked for input, so that a test can see a modal window while it was open.
class SnapshotConsole : public crt::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;

  struct Image {
    std::vector<crt::Cell> cells;
    crt::ScreenSize size;
    crt::Cell At(int col, int row) const {
      return cells[static_cast<std::size_t>((row - 1) * size.cols + (col - 1))];
    }
    std::string Text(int row, int col1, int col2) const {
      std::string text;
      for (int col = col1; col <= col2; ++col) text.push_back(static_cast<char>(At(col, row).ch));
      return text;
    }
    std::vector<crt::Attr> Attrs(int row, int col1, int col2) const {
      std::vector<crt::Attr> attrs;
      for (int col = col1; col <= col2; ++col) attrs.push_back(At(col, row).attr);
      return attrs;
    }
  };

  std::optional<crt::InputEvent> NextEvent(std::chrono::milliseconds wait) override {
    if (!Shown().empty() && (images.empty() || images.back().cells != Shown())) {
      images.push_back({Shown(), ShownSize()});
    }
    return HeadlessConsole::NextEvent(wait);
  }

  std::vector<Image> images;
};

// The launcher's screen, toolkit and popups on a headless screen with a virtual clock.
struct PopupWorld {
  explicit PopupWorld(crt::ScreenSize size = {80, 25}, bool color = true)
      : console(clock, size, color),
        screen(console, clock),
        mouse(screen),
        kit(screen, mouse),
        platform{screen, mouse, kit, drives.Dos()},
        dialog(platform) {}

  // A pattern on the screen, so that restored and see-through cells can be told apart.
  void Pattern() {
    for (int row = 1; row <= screen.ScreenHeight(); ++row) {
      for (int col = 1; col <= screen.ScreenWidth(); ++col) {
        screen.PutCell(col, row, {static_cast<std::uint8_t>('a' + (col + row) % 26), 0x07});
      }
    }
  }
  std::vector<crt::Cell> Cells() const {
    std::vector<crt::Cell> cells;
    for (int row = 1; row <= screen.ScreenHeight(); ++row) {
      for (int col = 1; col <= screen.ScreenWidth(); ++col)
        cells.push_back(screen.CellAt(col, row));
    }
    return cells;
  }
  // The first image shown while the program waited for input.
  const SnapshotConsole::Image& Open() const { return console.images.at(0); }
  std::chrono::milliseconds Elapsed() { return clock.Now(); }

  crt::VirtualClock clock;
  SnapshotConsole console;
  crt::Crt screen;
  crt::Mouse mouse;
  win::Toolkit kit;
  testsupport::TempDrives drives;
  Platform platform;
  KvDialog dialog;
};

inline std::vector<crt::Attr> Repeat(crt::Attr attr, int count) {
  return std::vector<crt::Attr>(static_cast<std::size_t>(count), attr);
}

}  // namespace lanrover::dialogs::test
