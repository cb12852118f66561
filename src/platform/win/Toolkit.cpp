#include "platform/win/Toolkit.h"

#include <algorithm>

#include "platform/crt/Crt.h"
#include "platform/crt/Mouse.h"
#include "platform/win/Window.h"

namespace lanrover::win {

Toolkit::Toolkit(crt::Crt& crt, crt::Mouse& mouse) : crt_(crt), mouse_(mouse) {}

CommandEvent Toolkit::GetCommand(const CommandProcessor& processor) {
  for (;;) {
    crt::InputEvent input;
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
        if (event.cmd == ccMouseSel) lastPress_ = input.mouse;
        break;
      case crt::InputEvent::Kind::Resize:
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
      if (next->kind != crt::InputEvent::Kind::Resize) held_ = next;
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
      window.MoveWindow(startX + dx - window.X1(), startY + dy - window.Y1());
    } else {
      window.ResizeWindow(startW + dx - window.Width(), startH + dy - window.Height());
    }
  }
}

void Toolkit::ClearMouseEvents() {
  mouse_.ClearMouseEvents();
  if (held_ && held_->kind == crt::InputEvent::Kind::Mouse) held_.reset();
}

std::vector<RawWindow*> Toolkit::Unstack(RawWindow& window) {
  const auto at = std::find(stack_.begin(), stack_.end(), &window);
  if (at == stack_.end()) return {};
  std::vector<RawWindow*> above(at + 1, stack_.end());
  for (auto it = above.rbegin(); it != above.rend(); ++it) (*it)->Hide(true);
  return above;
}

void Toolkit::Restack(const std::vector<RawWindow*>& windows) {
  for (RawWindow* window : windows) window->Show(false);
}

void Toolkit::Remove(RawWindow& window) {
  std::erase(stack_, &window);
}

}  // namespace lanrover::win
