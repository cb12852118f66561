/*
 * Turns console input into commands and keeps the stack of shown windows in step with the screen.
 * GetCommand takes a kept event or waits for a new one, has the caller's processor translate it,
 * and returns once a command results. Windows join stack_ when shown and leave it when hidden.
 * Work on several windows hides them from the top down and shows them from the bottom up, because
 * each one saves the cells beneath it and must put them back in reverse order.
 */
#include "platform/win/Toolkit.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/crt/Crt.h"
#include "platform/crt/Keys.h"
#include "platform/crt/MinScreen.h"
#include "platform/crt/Mouse.h"
#include "platform/text/Strings.h"
#include "platform/win/Window.h"

namespace lanrover::win {

Toolkit::Toolkit(crt::Crt& crt, crt::Mouse& mouse) : crt_(crt), mouse_(mouse) {}

CommandEvent Toolkit::GetCommand(const CommandProcessor& processor) {
  for (;;) {
    crt::InputEvent input;
    // The event that ended a drag comes before new input, so that it is handled in the order it
    // arrived.
    if (held_) {
      input = *held_;
      held_.reset();
    } else {
      std::optional<crt::InputEvent> next = crt_.WaitInput();
      if (!next) continue;
      input = *next;
    }
    CommandEvent event;
    switch (input.kind) {
      case crt::InputEvent::Kind::Key:
        // Handled before the processor sees the key, so no control can give Ctrl+L another
        // meaning.
        if (input.key == crt::kKeyCtrlL) {
          crt_.Redraw();
          continue;
        }
        event.cmd = processor.KeyCommand(input.key);
        event.key = input.key;
        break;
      case crt::InputEvent::Kind::Break:
        // The break has been delivered as this command; the flag must not fire a second time.
        crt_.TakeBreak();
        event.cmd = ccQuit;
        break;
      case crt::InputEvent::Kind::Mouse:
        event.cmd = processor.MouseCommand(input.mouse);
        event.mouse = input.mouse;
        event.fromMouse = true;
        // Only a press the processor turned into ccMouseSel is remembered; HandleMousePress works
        // from this position, not from the pointer's present one.
        if (event.cmd == ccMouseSel) lastPress_ = input.mouse;
        break;
      case crt::InputEvent::Kind::Resize:
        FollowScreenSize();
        event.cmd = ccScreenSize;
        break;
    }
    if (event.cmd != ccNone) return event;
  }
}

HotCode Toolkit::HandleMousePress(RawWindow& window) {
  const HotCode code = window.HotCodeAt(lastPress_.col, lastPress_.row);
  if (code == hsRegion0 || code == hsRegion1) Follow(window, code);
  return code;
}

void Toolkit::Follow(RawWindow& window, HotCode code) {
  // Brings the window to the front first, because the start values below must describe it as it
  // stands when the drag begins.
  window.Select();
  const int startCol = lastPress_.col;
  const int startRow = lastPress_.row;
  const int startX = window.X1();
  const int startY = window.Y1();
  const int startW = window.Width();
  const int startH = window.Height();
  // The window follows the pointer's distance from the press, so that a move held back at the
  // screen's edge does not shift the window against the pointer afterwards.
  for (;;) {
    std::optional<crt::InputEvent> next = crt_.WaitInput();
    if (!next) continue;
    if (next->kind != crt::InputEvent::Kind::Mouse) {
      // A key, a break or a size change ends the drag where it is and is handled by the next
      // GetCommand.
      held_ = next;
      return;
    }
    const crt::MouseEvent& mouse = next->mouse;
    if (mouse.kind != crt::MouseEvent::Kind::Motion) {
      if (mouse.kind == crt::MouseEvent::Kind::Press) held_ = next;
      return;
    }
    const int dx = mouse.col - startCol;
    const int dy = mouse.row - startRow;
    if (code == hsRegion0) {
      // MoveWindow takes a step, so the step is the wanted place less the present one. With startX
      // 10 and the pointer 5 columns on, the target is 15; a window already at 13 moves by 2.
      window.MoveWindow(startX + dx - window.X1(), startY + dy - window.Y1());
    } else {
      window.ResizeWindow(startW + dx - window.Width(), startH + dy - window.Height());
    }
  }
}

namespace {

bool Placeable(const std::vector<RawWindow*>& windows, int cols, int rows) {
  return std::all_of(windows.begin(), windows.end(), [&](const RawWindow* window) {
    return window->FitsOn(window->PlacementFor(cols, rows), cols, rows);
  });
}

// The launcher's screens, and every window on them, can be shown at `cols` x `rows`.
bool Fits(const std::vector<RawWindow*>& windows, int cols, int rows) {
  return crt::ScreenFits({cols, rows}) && Placeable(windows, cols, rows);
}

// `text` in lines of at most `width` columns, broken between words where it can be.
std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // A word longer than a whole line is cut into full lines; what is left of it goes on as an
    // ordinary word.
    while (word.size() > limit) {
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      lines.push_back(word.substr(0, limit));
      word.erase(0, limit);
    }
    // The 1 is the blank between the words. At width 10, "too small" (9) plus "now" would need 13,
    // so "now" starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(std::exchange(line, {}));
    }
    line += line.empty() ? word : " " + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Blanks in the plain attribute over the whole screen.
void ClearScreen(crt::Crt& crt) {
  crt.ClrScr(crt::Cell{' ', 0x07});
}

}  // namespace

void Toolkit::FollowScreenSize() {
  // A copy, because Hide takes windows off stack_ and Show puts them back while the loops run.
  const std::vector<RawWindow*> windows = stack_;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->Hide(true);
  crt::SavedCells base;
  // Taken once the windows are off and before ReInitCrt, so it holds only what lay under them, at
  // the old size.
  const bool kept = crt_.SaveWindow(1, 1, crt_.ScreenWidth(), crt_.ScreenHeight(), base);
  const crt::CursorState cursor = crt_.Cursor();
  crt_.ReInitCrt();
  while (!Fits(windows, crt_.ScreenWidth(), crt_.ScreenHeight())) {
    const crt::ScreenSize needed = NeededSize(windows);
    ShowTooSmall(needed);
    AwaitResize(needed);
    crt_.ReInitCrt();
  }
  if (cursor.shape == crt::CursorShape::Normal) crt_.NormalCursor();
  if (!backdrops_.empty()) {
    for (const BackdropLayer& layer : backdrops_) layer.paint();
  } else if (kept) {
    // Cut or padded, as the screen itself keeps cells when it changes size.
    ClearScreen(crt_);
    crt_.RestoreWindow(base);
  }
  // The old cursor position may lie outside a smaller screen, so it is held to the last column and
  // row.
  crt_.GotoXYAbs(std::min(cursor.col, crt_.ScreenWidth()),
                 std::min(cursor.row, crt_.ScreenHeight()));
  for (RawWindow* window : windows) {
    // The new place must be set while the window is hidden, since Show saves and paints the cells
    // at the current coordinates.
    window->PlaceAgain();
    window->Show(false);
  }
}

bool Toolkit::FollowPendingResize() {
  if (!crt_.TakeResize()) return false;
  FollowScreenSize();
  return true;
}

// Finds the width first, with the height at its maximum so that rows cannot be what fails, then
// the smallest height for that width. A side that never fits ends at kMax.
crt::ScreenSize Toolkit::NeededSize(const std::vector<RawWindow*>& windows) const {
  constexpr int kMax = crt::kMaxScreenSide;
  int cols = 1;
  while (cols < kMax && !Fits(windows, cols, kMax)) ++cols;
  int rows = 1;
  while (rows < kMax && !Fits(windows, cols, rows)) ++rows;
  return {cols, rows};
}

void Toolkit::ShowTooSmall(crt::ScreenSize needed) {
  const crt::ScreenSize found{crt_.ScreenWidth(), crt_.ScreenHeight()};
  // The start-up's message, the first letter raised as the screen's lines are.
  std::string text = crt::ScreenTooSmallText(found, needed);
  text.front() = text::UpcaseChar(text.front());
  std::vector<std::string> lines = Wrapped(text + ".", found.cols);
  lines.push_back("");
  lines.push_back("[ESC] = Exit");
  crt_.HiddenCursor();
  ClearScreen(crt_);
  // Centres the block: 4 lines on 25 rows start at row 11. With more lines than rows it starts at
  // row 1.
  int row = std::max(1, (found.rows - static_cast<int>(lines.size())) / 2 + 1);
  for (const std::string& line : lines) crt_.FastCenter(line, row++, 0x07);
}

void Toolkit::AwaitResize(crt::ScreenSize needed) {
  for (;;) {
    const std::optional<crt::InputEvent> next = crt_.WaitInput();
    if (!next) continue;
    if (next->kind == crt::InputEvent::Kind::Resize) return;
    const bool esc = next->kind == crt::InputEvent::Kind::Key && (next->key & 0xFF) == 0x1B;
    if (esc || next->kind == crt::InputEvent::Kind::Break) {
      // Clears the break flag before leaving, so the same break is not delivered again.
      crt_.TakeBreak();
      throw crt::ScreenTooSmall({crt_.ScreenWidth(), crt_.ScreenHeight()}, needed);
    }
  }
}

void Toolkit::ClearMouseEvents() {
  mouse_.ClearMouseEvents();
  // A press kept from a drag has already left the mouse queue, so it has to be dropped here.
  if (held_ && held_->kind == crt::InputEvent::Kind::Mouse) held_.reset();
}

std::vector<RawWindow*> Toolkit::Unstack(RawWindow& window) {
  const auto at = std::find(stack_.begin(), stack_.end(), &window);
  if (at == stack_.end()) return {};
  // Copied before the loop because Hide erases from stack_, which makes iterators into it invalid.
  std::vector<RawWindow*> above(at + 1, stack_.end());
  for (auto it = above.rbegin(); it != above.rend(); ++it) (*it)->Hide(true);
  return above;
}

void Toolkit::Restack(const std::vector<RawWindow*>& windows) {
  for (RawWindow* window : windows) window->Show(false);
}

// The stack holds plain pointers and owns no window. Removing one that is not on it changes
// nothing.
void Toolkit::Remove(RawWindow& window) {
  std::erase(stack_, &window);
}

}  // namespace lanrover::win
