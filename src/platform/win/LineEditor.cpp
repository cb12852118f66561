#include "platform/win/LineEditor.h"

#include <algorithm>
#include <optional>

#include "platform/crt/Crt.h"
#include "platform/text/Strings.h"
#include "platform/win/Toolkit.h"
#include "platform/win/Window.h"
#include "platform/win/detail/FieldEdit.h"

namespace lanrover::win {

LineEditor::LineEditor(Toolkit& toolkit) : toolkit_(toolkit) {}

void LineEditor::Init(const crt::ColorSet& colors) {
  colors_ = colors;
  options_ = leInsertMode | leMapCtrls;
  secOptions_ = 0;
  lastCommand_ = ccNone;
}

namespace {

// The prompt's place and the field's after it, inside the front window's interior with
// sefWindowRelative, else the whole screen; none when the prompt or the field falls outside.
struct Placement {
  crt::Position prompt;
  FieldPlace field;
  int rightLimit = 0;
};

std::optional<Placement> Place(Toolkit& toolkit, bool windowRelative, std::string_view prompt,
                               crt::Position at, int width) {
  const auto [col, row] = at;
  crt::Crt& screen = toolkit.Screen();
  int originCol = 1, originRow = 1;
  int rightLimit = screen.ScreenWidth();
  int bottomLimit = screen.ScreenHeight();
  if (windowRelative) {
    if (const RawWindow* window = toolkit.CurrentWindow()) {
      originCol = window->X1();
      originRow = window->Y1();
      rightLimit = window->X2();
      bottomLimit = window->Y2();
    }
  }
  if (row < 1 || col < 1 || row > bottomLimit - originRow + 1 || col > rightLimit - originCol + 1 ||
      prompt.size() > static_cast<std::size_t>(rightLimit)) {
    return std::nullopt;
  }
  const int promptCol = originCol + col - 1;
  const int screenRow = originRow + row - 1;
  const int fieldCol = promptCol + static_cast<int>(prompt.size());
  const int visible = std::min(std::max(width, 1), rightLimit - fieldCol + 1);
  if (visible < 1) return std::nullopt;
  return Placement{{promptCol, screenRow}, {screenRow, fieldCol, visible}, rightLimit};
}

}  // namespace

void LineEditor::ReadString(std::string_view prompt, crt::Position at, int maxLen, int width,
                            std::string& s) {
  crt::Crt& screen = toolkit_.Screen();
  maxLen = std::clamp(maxLen, 0, leMaxLength);
  const std::optional<Placement> placed =
      Place(toolkit_, (secOptions_ & sefWindowRelative) != 0, prompt, at, width);
  if (!placed) {
    lastCommand_ = ccError;
    return;
  }
  const crt::CursorState savedCursor = screen.Cursor();
  const auto promptShown = static_cast<std::size_t>(placed->rightLimit - placed->prompt.col + 1);
  screen.FastWrite(prompt.substr(0, std::min(prompt.size(), promptShown)), placed->prompt,
                   screen.ColorMono(colors_.PromptColor, colors_.PromptMono));

  FieldEdit edit(screen, placed->field, maxLen, options_,
                 s.substr(0, std::min(s.size(), static_cast<std::size_t>(maxLen))));
  const crt::Attr selField = screen.ColorMono(colors_.SelFieldColor, colors_.SelFieldMono);
  screen.NormalCursor();
  edit.Show(selField);
  for (;;) {
    const std::optional<Command> end = edit.Apply(toolkit_.GetCommand(toolkit_.EditCommands));
    if (!end) {
      edit.Show(selField);
      continue;
    }
    // Accepted, or left by a press off the field or a new screen size: the caller gets the text
    // as edited.
    if (*end != ccQuit) s = edit.Text();
    lastCommand_ = *end;
    // The field in its resting colours and the cursor as it was; after a new size the field's
    // place is the old screen's, and only the cursor's shape is put back.
    if (*end != ccScreenSize) {
      edit.Show(screen.ColorMono(colors_.FieldColor, colors_.FieldMono));
    }
    if (savedCursor.shape == crt::CursorShape::Hidden) screen.HiddenCursor();
    if (*end != ccScreenSize) screen.GotoXYAbs(savedCursor.col, savedCursor.row);
    return;
  }
}

}  // namespace lanrover::win
