#include "platform/win/LineEditor.h"

#include <algorithm>

#include "platform/crt/Crt.h"
#include "platform/text/Strings.h"
#include "platform/win/Toolkit.h"
#include "platform/win/Window.h"

namespace lanrover::win {

LineEditor::LineEditor(Toolkit& toolkit) : toolkit_(toolkit) {}

void LineEditor::Init(const crt::ColorSet& colors) {
  colors_ = colors;
  options_ = leInsertMode | leMapCtrls;
  secOptions_ = 0;
  lastCommand_ = ccNone;
}

void LineEditor::ReadString(std::string_view prompt, crt::Position at, int maxLen, int width,
                            std::string& s) {
  const auto [col, row] = at;
  crt::Crt& screen = toolkit_.Screen();
  maxLen = std::clamp(maxLen, 0, leMaxLength);
  // Where the field may go: the front window's interior, or the whole screen.
  int originCol = 1, originRow = 1;
  int rightLimit = screen.ScreenWidth();
  int bottomLimit = screen.ScreenHeight();
  if ((secOptions_ & sefWindowRelative) != 0) {
    if (const RawWindow* window = toolkit_.CurrentWindow()) {
      originCol = window->X1();
      originRow = window->Y1();
      rightLimit = window->X2();
      bottomLimit = window->Y2();
    }
  }
  if (row < 1 || col < 1 || row > bottomLimit - originRow + 1 || col > rightLimit - originCol + 1 ||
      prompt.size() > static_cast<std::size_t>(rightLimit)) {
    lastCommand_ = ccError;
    return;
  }
  const int promptCol = originCol + col - 1;
  const int screenRow = originRow + row - 1;
  const int fieldCol = promptCol + static_cast<int>(prompt.size());
  const int visible = std::min(std::max(width, 1), rightLimit - fieldCol + 1);
  if (visible < 1) {
    lastCommand_ = ccError;
    return;
  }
  const crt::CursorState savedCursor = screen.Cursor();
  const crt::Attr promptAttr = screen.ColorMono(colors_.PromptColor, colors_.PromptMono);
  const auto promptShown = static_cast<std::size_t>(rightLimit - promptCol + 1);
  screen.FastWrite(prompt.substr(0, std::min(prompt.size(), promptShown)), {promptCol, screenRow},
                   promptAttr);

  const std::string original = s.substr(0, std::min(s.size(), static_cast<std::size_t>(maxLen)));
  std::string buffer = original;
  int pos = static_cast<int>(buffer.size());
  int first = 0;

  auto show = [&](crt::Attr attr) {
    // The cursor may stand one past the last visible column only after a full buffer.
    const int reach = pos == maxLen ? visible : visible - 1;
    if (pos < first) first = pos;
    if (pos - first > reach) first = pos - reach;
    std::string shown =
        buffer.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(visible));
    if ((options_ & lePasswordMode) != 0) std::fill(shown.begin(), shown.end(), lePasswordChar);
    shown.resize(static_cast<std::size_t>(visible), ' ');
    screen.FastWrite(shown, {fieldCol, screenRow}, attr);
    screen.GotoXYAbs(fieldCol + pos - first, screenRow);
  };
  const crt::Attr selField = screen.ColorMono(colors_.SelFieldColor, colors_.SelFieldMono);
  screen.NormalCursor();
  show(selField);

  auto insert = [&](std::uint8_t ch) {
    // The same letters as every other upper-casing of the launcher, code page 437 ones included.
    if ((options_ & leForceUpper) != 0) {
      ch = static_cast<std::uint8_t>(text::UpcaseChar(static_cast<char>(ch)));
    }
    const auto index = static_cast<std::size_t>(pos);
    if ((options_ & leInsertMode) != 0 || index >= buffer.size()) {
      if (static_cast<int>(buffer.size()) >= maxLen) return;
      buffer.insert(index, 1, static_cast<char>(ch));
    } else {
      buffer[index] = static_cast<char>(ch);
    }
    ++pos;
  };

  // The field in its resting colours and the cursor as it was.
  auto leave = [&](Command cmd) {
    lastCommand_ = cmd;
    show(screen.ColorMono(colors_.FieldColor, colors_.FieldMono));
    if (savedCursor.shape == crt::CursorShape::Hidden) screen.HiddenCursor();
    screen.GotoXYAbs(savedCursor.col, savedCursor.row);
  };

  for (;;) {
    const CommandEvent event = toolkit_.GetCommand(toolkit_.EditCommands);
    const int length = static_cast<int>(buffer.size());
    switch (event.cmd) {
      case ccChar:
        insert(static_cast<std::uint8_t>(event.key & 0xFF));
        break;
      case ccCtrlChar:
        if ((options_ & leMapCtrls) != 0) insert(static_cast<std::uint8_t>(event.key & 0xFF));
        break;
      case ccLeft:
        pos = std::max(0, pos - 1);
        break;
      case ccRight:
        pos = std::min(length, pos + 1);
        break;
      case ccHome:
        pos = 0;
        break;
      case ccEnd:
        pos = length;
        break;
      case ccBack:
        if (pos > 0) {
          buffer.erase(static_cast<std::size_t>(pos - 1), 1);
          --pos;
        }
        break;
      case ccDel:
        if (pos < length) buffer.erase(static_cast<std::size_t>(pos), 1);
        break;
      case ccIns:
        options_ ^= leInsertMode;
        break;
      case ccDelLine:
        buffer.clear();
        pos = 0;
        break;
      case ccRestore:
        buffer = original;
        pos = static_cast<int>(buffer.size());
        break;
      case ccMouseSel:
        if (event.mouse.row == screenRow && event.mouse.col >= fieldCol &&
            event.mouse.col < fieldCol + visible) {
          pos = std::min(length, first + event.mouse.col - fieldCol);
          break;
        }
        // A press off the field is the caller's (a close box, a window's edge to drag).
        s = buffer;
        leave(ccMouseSel);
        return;
      case ccScreenSize:
        // The field's place is the old screen's: the caller asks again on the new one.
        s = buffer;
        lastCommand_ = ccScreenSize;
        if (savedCursor.shape == crt::CursorShape::Hidden) screen.HiddenCursor();
        return;
      case ccSelect:
        if ((options_ & leTrimBlanks) != 0) buffer = text::TrimSpaces(buffer);
        s = buffer;
        pos = std::min(pos, static_cast<int>(buffer.size()));
        [[fallthrough]];
      case ccQuit:
        leave(event.cmd);
        return;
      default:
        break;
    }
    show(selField);
  }
}

}  // namespace lanrover::win
