#pragma once

#include "platform/crt/ColorSet.h"
#include "platform/win/WindowOptions.h"
#include "support/TestWorld.h"

namespace lanrover::win::test {

// A headless 80 x 25 colour world with the mouse switched on in the command processors, as the
// launcher has it after start-up.
struct WinWorld : testsupport::TestWorld {
  explicit WinWorld(crt::ScreenSize size = {80, 25}, bool color = true)
      : testsupport::TestWorld({.size = size, .color = color, .mouseCommands = true}) {}
};

// A framed window that clears its interior and puts back the screen under it, as dialogs have.
inline constexpr std::uint32_t kDialogOpts = wBordered | wClear | wSaveContents;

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

using testsupport::Repeat;

}  // namespace lanrover::win::test
