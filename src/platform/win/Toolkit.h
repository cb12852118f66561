#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/crt/ConsoleDevice.h"
#include "platform/win/CommandProcessor.h"
#include "platform/win/Commands.h"

namespace lanrover::crt {
class Crt;
class Mouse;
}  // namespace lanrover::crt

namespace lanrover::win {

class Backdrop;
class RawWindow;

// The window toolkit's state for one screen: the explosion setting for new windows, the three
// command processors, the window stack and the last mouse press. One object per program, handed
// down by reference.
class Toolkit {
 public:
  Toolkit(crt::Crt& crt, crt::Mouse& mouse);
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  crt::Crt& Screen() { return crt_; }

  // Windows initialised from now on open in stages `stageDelayMs` apart (0: at once).
  void EnableExplosions(int stageDelayMs) { explodeDelay_ = stageDelayMs < 0 ? 0 : stageDelayMs; }
  int ExplosionDelay() const { return explodeDelay_; }

  CommandProcessor PickCommands;
  CommandProcessor EditCommands;
  CommandProcessor DialogCommands;

  // Waits for the next key, mouse event or Ctrl+Break and says what it means to a control using
  // `processor`. Mouse events are dropped while the processor has cpEnableMouse off; releases
  // and stray motion are skipped. A left press is remembered for HandleMousePress. A change of
  // the terminal's size is followed (FollowScreenSize) and comes as ccScreenSize. Ctrl+L shows
  // the whole screen again (another program may have written over it) and is no command.
  CommandEvent GetCommand(const CommandProcessor& processor);

  // What lies under the windows is painted by the layers of win::Backdrop that live, bottom
  // first, as the program draws that screen. Without one a new size keeps the cells, cut or
  // padded.
  // Lays the screen out for the terminal's size: the windows come off (top first), the screen
  // takes the new size, the backdrop is painted, and each window goes back (bottom first) where
  // its placement puts it on the new screen. While the screen is smaller than the launcher's
  // screens need (crt::kMinScreenSize) or some window cannot be placed on it, it says so, with
  // the size needed and the size found, until the terminal is made larger; Esc or Ctrl+Break
  // there throw crt::ScreenTooSmall, which ends the program as a start on such a terminal does.
  void FollowScreenSize();
  // Lays the screen out as above when the terminal changed size since it was last laid out, so
  // that a wait or a window made next follows the size the terminal has. True when it did.
  bool FollowPendingResize();

  // Acts on the last left press for `window`: a press on hsRegion0 drags the window and one on
  // hsRegion1 resizes it, both following the mouse until the button is released. The answer is
  // the hot region hit (hsNone when the press hit none of them). On a terminal the press is its
  // mouse report of the button going down; with button-event tracking motion is reported only
  // while a button is held, so the drag follows those reports and ends at the release report.
  // A key or another press ends it too, and is kept for the next GetCommand.
  HotCode HandleMousePress(RawWindow& window);
  // Drops mouse events still queued (presses, releases, motion). On a terminal: the mouse
  // reports already read from it and not yet taken, and those waiting in its input.
  void ClearMouseEvents();
  const crt::MouseEvent& LastMousePress() const { return lastPress_; }

  // The front window of the stack, nullptr when no window is shown.
  RawWindow* CurrentWindow() const { return stack_.empty() ? nullptr : stack_.back(); }
  const std::vector<RawWindow*>& WindowStack() const { return stack_; }

 private:
  friend class RawWindow;

  // Takes the windows above `window` off the screen (top first), so that it is the front one;
  // returns them bottom first for Restack.
  std::vector<RawWindow*> Unstack(RawWindow& window);
  void Restack(const std::vector<RawWindow*>& windows);
  void Push(RawWindow& window) { stack_.push_back(&window); }
  void Remove(RawWindow& window);
  void Follow(RawWindow& window, HotCode code);
  // The smallest screen that the launcher's screens and every one of `windows` fit.
  crt::ScreenSize NeededSize(const std::vector<RawWindow*>& windows) const;
  void ShowTooSmall(crt::ScreenSize needed);
  // Waits for the next size change; Esc or Ctrl+Break throw crt::ScreenTooSmall.
  void AwaitResize(crt::ScreenSize needed);

  crt::Crt& crt_;
  crt::Mouse& mouse_;
  // An input event that ended a drag and belongs to the next GetCommand.
  std::optional<crt::InputEvent> held_;
  int explodeDelay_ = 0;
  std::vector<RawWindow*> stack_;
  friend class Backdrop;
  struct BackdropLayer {
    const Backdrop* owner;
    std::function<void()> paint;
  };
  std::vector<BackdropLayer> backdrops_;
  crt::MouseEvent lastPress_{};
};

}  // namespace lanrover::win
