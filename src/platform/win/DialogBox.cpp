/*
 * Keeps a dialog's texts and buttons at interior positions, draws them and runs the key and mouse
 * loop. InitCustom must come first, since the Add methods refuse fields before it; they store each
 * accepted field, raise the window's minimum size and draw at once if the window is already
 * active. Process picks a focused button, shows the window and loops until a command is left in
 * lastCommand_. focus_ is shared by the loop and DrawButton, which derives a button's colours from
 * it.
 */
#include "platform/win/DialogBox.h"

#include <algorithm>

#include "platform/crt/Crt.h"
#include "platform/crt/Keys.h"
#include "platform/text/Strings.h"
#include "platform/win/Toolkit.h"

namespace lanrover::win {

DialogBox::DialogBox(Toolkit& toolkit) : StackWindow(toolkit) {}

// Empties the dialog before the window is set up, so one object can serve for several dialogs. A
// focus_ of -1 tells Process to choose the starting button.
bool DialogBox::InitCustom(int x1, int y1, int x2, int y2, const crt::ColorSet& colors,
                           std::uint32_t options, const crt::DialogColorSet& dialogColors) {
  fields_.clear();
  buttons_.clear();
  focus_ = -1;
  lastCommand_ = ccNone;
  dialogColors_ = dialogColors;
  return RawWindow::InitCustom(x1, y1, x2, y2, colors, options);
}

void DialogBox::NoteExtent(int row, int lastCol) {
  // A resize must not hide a field or a button.
  int minWidth = lastCol;
  // The limits are computed anew from all fields, the new one included, so a small late addition
  // cannot lower them. A button at column 10 with width 8 needs 10 + 8 - 1 = 17 columns.
  int minHeight = row;
  for (const TextField& field : fields_) {
    minWidth = std::max(minWidth, field.col + static_cast<int>(field.text.size()) - 1);
    minHeight = std::max(minHeight, field.row);
  }
  for (const PushButton& button : buttons_) {
    minWidth = std::max(minWidth, button.col + button.width - 1);
    minHeight = std::max(minHeight, button.row);
  }
  SetSizeLimits(minWidth, minHeight);
}

void DialogBox::AddPushButton(std::string_view label, crt::Position at, int width,
                              std::uint16_t helpIndex, Command command, bool isDefault) {
  const auto [col, row] = at;
  if (!IsInitialised() || row < 1 || row > Height() || col < 1 || width < 1 ||
      static_cast<long>(col) + width - 1 > Width()) {
    SetError(WindowError::FieldBad);
    return;
  }
  PushButton button;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // The first "&" with a letter after it is dropped and marks that letter: "E&xit" is stored as
    // "Exit" with hotIndex 1. A later "&", or one at the very end, stays in the label as text.
    if (label[i] == '&' && i + 1 < label.size() && button.hotIndex < 0) {
      button.hotIndex = static_cast<int>(button.label.size());
      continue;
    }
    button.label.push_back(label[i]);
  }
  button.row = row;
  button.col = col;
  button.width = width;
  button.helpIndex = helpIndex;
  button.command = command;
  button.isDefault = isDefault;
  buttons_.push_back(std::move(button));
  NoteExtent(row, col + width - 1);
  if (IsActive()) DrawButton(buttons_.size() - 1);
}

void DialogBox::AddTextField(std::string_view text, crt::Position at) {
  const auto [col, row] = at;
  if (!IsInitialised() || row < 1 || row > Height() || col < 1 || col > Width()) {
    SetError(WindowError::FieldBad);
    return;
  }
  // The columns left from col to the right edge: in an interior 40 wide, column 38 leaves 3, and
  // longer text is cut to that.
  const auto room = static_cast<std::size_t>(Width() - col + 1);
  fields_.push_back({std::string(text.substr(0, room)), row, col});
  NoteExtent(row, col + static_cast<int>(fields_.back().text.size()) - 1);
  if (IsActive()) {
    wFastWrite(fields_.back().text, {col, row}, TextAttr());
  }
}

void DialogBox::AddCenteredTextField(std::string_view text, int row) {
  AddTextField(text, {crt::CenteredColumn(text.size(), Width()), row});
}

void DialogBox::DrawButton(std::size_t index) {
  const PushButton& button = buttons_[index];
  crt::Attr attr = ColorMono(dialogColors_.ButtonColor, dialogColors_.ButtonMono);
  // Focus is tested before isDefault, so the default button shows its focus colours while it has
  // the focus.
  if (static_cast<int>(index) == focus_) {
    attr = ColorMono(dialogColors_.SelButtonColor, dialogColors_.SelButtonMono);
  } else if (button.isDefault) {
    attr = ColorMono(dialogColors_.DefButtonColor, dialogColors_.DefButtonMono);
  }
  std::string face(static_cast<std::size_t>(button.width), ' ');
  const int length = std::min(static_cast<int>(button.label.size()), button.width);
  // An odd spare column goes to the right: a 4-letter label in width 9 gets 2 blanks before it and
  // 3 after.
  const int pad = (button.width - length) / 2;
  face.replace(static_cast<std::size_t>(pad), static_cast<std::size_t>(length),
               button.label.substr(0, static_cast<std::size_t>(length)));
  wFastWrite(face, {button.col, button.row}, attr);
  // The hot letter is written over the finished face, so it must come second. A letter cut off by
  // the width is not painted, though its key still works.
  if (button.hotIndex >= 0 && button.hotIndex < length) {
    wFastWrite(button.label.substr(static_cast<std::size_t>(button.hotIndex), 1),
               {button.col + pad + button.hotIndex, button.row},
               ColorMono(dialogColors_.HiButtonColor, dialogColors_.HiButtonMono));
  }
}

void DialogBox::DrawContents() {
  const crt::Attr text = TextAttr();
  for (const TextField& field : fields_) wFastWrite(field.text, {field.col, field.row}, text);
  for (std::size_t i = 0; i < buttons_.size(); ++i) DrawButton(i);
}

int DialogBox::ButtonAt(int col, int row) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const PushButton& button = buttons_[i];
    // Buttons are stored relative to the interior, but the mouse reports screen cells. With X1()
    // at 10, a button at column 3 and 8 wide covers screen columns 12 to 19.
    const int left = X1() + button.col - 1;
    if (row == Y1() + button.row - 1 && col >= left && col < left + button.width) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Finds the first button whose hot letter matches, either as a typed character or as an Alt key,
// whose low byte is 0. Key 0 matches nothing, and where two buttons share a letter the earlier one
// wins.
int DialogBox::ButtonForKey(crt::KeyWord key) const {
  const auto ch = static_cast<char>(key & 0xFF);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const PushButton& button = buttons_[i];
    if (button.hotIndex < 0) continue;
    const char hot = button.label[static_cast<std::size_t>(button.hotIndex)];
    // The launcher's one upper-casing, code page 437 letters included; never the C locale's.
    const bool typed = ch != 0 && text::UpcaseChar(ch) == text::UpcaseChar(hot);
    const bool alt = ch == 0 && key != 0 && key == crt::AltKeyFor(static_cast<std::uint8_t>(hot));
    if (typed || alt) return static_cast<int>(i);
  }
  return -1;
}

void DialogBox::Process() {
  if (!IsInitialised() || RawError() != WindowError::None) {
    lastCommand_ = ccError;
    return;
  }
  // A focus left by an earlier Process call is kept; otherwise the first default button gets it,
  // or button 0 when none is marked.
  if (focus_ < 0 && !buttons_.empty()) {
    const auto isDefault = std::find_if(buttons_.begin(), buttons_.end(),
                                        [](const PushButton& b) { return b.isDefault; });
    focus_ = isDefault == buttons_.end() ? 0 : static_cast<int>(isDefault - buttons_.begin());
  }
  Draw();
  // Drawing can leave the window inactive; without this check the loop would wait for input on a
  // dialog that is not shown.
  if (!IsActive()) {
    lastCommand_ = ccError;
    return;
  }
  auto press = [&](int index) {
    const int old = focus_;
    // focus_ has to change before either redraw, because DrawButton reads it to choose the
    // colours.
    focus_ = index;
    if (old >= 0 && old != index) DrawButton(static_cast<std::size_t>(old));
    DrawButton(static_cast<std::size_t>(index));
    lastCommand_ = buttons_[static_cast<std::size_t>(index)].command;
  };
  auto moveFocus = [&](int step) {
    if (buttons_.empty()) return;
    const int count = static_cast<int>(buttons_.size());
    const int old = focus_;
    // Adding count keeps the sum from going negative when stepping back: with 3 buttons and focus
    // 0, (0 - 1 + 3) % 3 gives 2, the last one.
    focus_ = ((focus_ < 0 ? 0 : focus_) + step + count) % count;
    if (old >= 0) DrawButton(static_cast<std::size_t>(old));
    DrawButton(static_cast<std::size_t>(focus_));
  };
  for (;;) {
    const CommandEvent event = Kit().GetCommand(Kit().DialogCommands);
    switch (event.cmd) {
      // Enter reports ccSelect itself, not the focused button's command; the caller decides what
      // that means.
      case ccSelect:
      case ccQuit:
      case ccMouseDown:
        lastCommand_ = event.cmd;
        return;
      case ccMouseSel:
        if (const int index = ButtonAt(event.mouse.col, event.mouse.row); index >= 0) {
          press(index);
        } else {
          lastCommand_ = ccMouseSel;
        }
        return;
      case ccTab:
        moveFocus(1);
        break;
      case ccBackTab:
        moveFocus(-1);
        break;
      case ccChar:
      case ccExtKey:
        // Space is tried before the hot keys, so it presses the focused button whatever the labels
        // hold.
        if (event.key == crt::kKeySpace && focus_ >= 0) {
          press(focus_);
          return;
        }
        if (const int index = ButtonForKey(event.key); index >= 0) {
          press(index);
          return;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace lanrover::win
