#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crt/ColorSet.h"
#include "platform/crt/Position.h"
#include "platform/win/Commands.h"
#include "platform/win/Window.h"

namespace lanrover::win {

// A framed window holding text fields and push buttons. Process runs the dialog keys and the
// mouse: Enter gives ccSelect; Esc, Ctrl+Break and the right button give ccQuit; a push button
// (its hot key, Alt+hot key, Space on the focused button, or a left press on it) gives its
// command; Tab and Shift+Tab move the focus; any other left press gives ccMouseSel, left to the
// caller (Toolkit::HandleMousePress). Text fields are drawn in the Text pair; a button in
// SelButton when it has the focus, else DefButton for the default button and Button for the
// others, its hot key letter in HiButton.
class DialogBox : public StackWindow {
 public:
  explicit DialogBox(Toolkit& toolkit);

  bool InitCustom(int x1, int y1, int x2, int y2, const crt::ColorSet& colors,
                  std::uint32_t options, const crt::DialogColorSet& dialogColors);

  // A button at an interior position, `width` columns wide; the letter after "&" in `label` is
  // its hot key. The label is centred in the width. A button outside the interior sets RawError.
  void AddPushButton(std::string_view label, crt::Position at, int width, std::uint16_t helpIndex,
                     Command command, bool isDefault);
  void AddTextField(std::string_view text, crt::Position at);
  // The text centred on the interior row (cut at the interior's width).
  void AddCenteredTextField(std::string_view text, int row);

  // Draws the dialog when it is not shown, then runs it until a command ends it.
  void Process();
  Command GetLastCommand() const { return lastCommand_; }

 protected:
  void DrawContents() override;

 private:
  struct TextField {
    std::string text;
    int row = 1, col = 1;
  };
  struct PushButton {
    std::string label;  // without the "&"
    int hotIndex = -1;  // index of the hot key letter in label, -1 for none
    int row = 1, col = 1, width = 1;
    std::uint16_t helpIndex = 0;
    Command command = ccNone;
    bool isDefault = false;
  };

  void DrawButton(std::size_t index);
  int ButtonAt(int col, int row) const;
  int ButtonForKey(crt::KeyWord key) const;
  void NoteExtent(int row, int lastCol);

  crt::DialogColorSet dialogColors_{};
  std::vector<TextField> fields_;
  std::vector<PushButton> buttons_;
  int focus_ = -1;
  Command lastCommand_ = ccNone;
};

}  // namespace lanrover::win
