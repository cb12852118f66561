#pragma once

#include <string>
#include <vector>

#include "platform/crt/ColorSet.h"
#include "platform/crt/Crt.h"
#include "platform/crt/HeadlessConsole.h"
#include "platform/crt/Mouse.h"
#include "platform/crt/ScreenDump.h"
#include "platform/crt/VirtualClock.h"
#include "platform/win/Toolkit.h"

namespace lanrover::win::test {

// A headless 80 x 25 colour screen with the toolkit on it and the mouse switched on in the
// command processors, as the launcher has it after start-up.
struct WinWorld {
  explicit WinWorld(crt::ScreenSize size = {80, 25}, bool color = true)
      : console(clock, size, color), screen(console, clock), mouse(screen), kit(screen, mouse) {
    kit.PickCommands.cpOptionsOn(cpEnableMouse);
    kit.EditCommands.cpOptionsOn(cpEnableMouse);
    kit.DialogCommands.cpOptionsOn(cpEnableMouse);
  }

  // Fills the screen with a pattern, so that restored and see-through cells can be told apart.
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
  std::string Text(int row, int col1, int col2) const {
    return crt::RowText(screen, row, col1, col2);
  }
  std::vector<crt::Attr> Attrs(int row, int col1, int col2) const {
    return crt::RowAttrs(screen, row, col1, col2);
  }
  void Press(int col, int row, crt::MouseButton button = crt::MouseButton::Left) {
    console.PushMouse({crt::MouseEvent::Kind::Press, button, col, row});
  }
  void Motion(int col, int row) {
    console.PushMouse({crt::MouseEvent::Kind::Motion, crt::MouseButton::Left, col, row});
  }
  void Release(int col, int row) {
    console.PushMouse({crt::MouseEvent::Kind::Release, crt::MouseButton::Left, col, row});
  }

  crt::VirtualClock clock;
  crt::HeadlessConsole console;
  crt::Crt screen;
  crt::Mouse mouse;
  Toolkit kit;
};

// Every pair different, colour and mono apart, so that a cell's attribute names its pair.
inline crt::ColorSet DistinctColors() {
  crt::ColorSet set{};
  set.TextColor = 0x1A, set.TextMono = 0x07;
  set.FrameColor = 0x1B, set.FrameMono = 0x0F;
  set.HeaderColor = 0x1C, set.HeaderMono = 0x70;
  set.ShadowColor = 0x08, set.ShadowMono = 0x01;
  set.HighlightColor = 0x4F, set.HighlightMono = 0x78;
  set.PromptColor = 0x30, set.PromptMono = 0x02;
  set.FieldColor = 0x1E, set.FieldMono = 0x03;
  set.SelFieldColor = 0x31, set.SelFieldMono = 0x04;
  set.ScrollBarColor = 0x13, set.ScrollBarMono = 0x05;
  set.SliderColor = 0x14, set.SliderMono = 0x06;
  set.SelItemColor = 0x3E, set.SelItemMono = 0x71;
  set.ProItemColor = 0x17, set.ProItemMono = 0x09;
  return set;
}

inline crt::DialogColorSet DistinctButtonColors() {
  crt::DialogColorSet set{};
  set.ButtonColor = 0x20, set.ButtonMono = 0x07;
  set.DefButtonColor = 0x2B, set.DefButtonMono = 0x0A;
  set.HiButtonColor = 0x2E, set.HiButtonMono = 0x0F;
  set.SelButtonColor = 0x2F, set.SelButtonMono = 0x70;
  return set;
}

inline std::vector<crt::Attr> Repeat(crt::Attr attr, int count) {
  return std::vector<crt::Attr>(static_cast<std::size_t>(count), attr);
}

}  // namespace lanrover::win::test
