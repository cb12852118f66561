#pragma once

#include <cstdint>
#include <optional>

#include "platform/crt/ConsoleDevice.h"
#include "platform/crt/Crt.h"

namespace lanrover::crt {

// The mouse driver as the toolkit sees it. On a terminal the mouse is the terminal's mouse
// reporting (button-event tracking, SGR coordinates); positions are 1-based cells.
class Mouse {
 public:
  explicit Mouse(Crt& crt);

  // True when the display reports the mouse. Without one every other call here is harmless.
  bool MouseInstalled();

  // The pointer (the soft cursor) is hidden until shown.
  void ShowMouse();
  void HideMouse();
  bool MouseShown() const;
  // Hides the pointer and says whether it was shown; ShowMousePrim(wasShown) undoes that.
  void HideMousePrim(bool& wasShown);
  void ShowMousePrim(bool show);

  // The pointer cell is shown as ((attr << 8 | ch) & screenMask) ^ cursorMask: with 0000h and
  // 1F04h character 04h in attribute 1Fh. Only the shown image changes, never the screen cells.
  void SoftMouseCursor(std::uint16_t screenMask, std::uint16_t cursorMask);

  // Mouse speed in mickeys per 8 pixels. A terminal reports cells, not motion counts, so the
  // values are kept for whoever asks but change nothing.
  void SetMickeyToPixelRatio(int horizontal, int vertical);
  int HorizontalMickeys() const { return mickeysX_; }
  int VerticalMickeys() const { return mickeysY_; }

  // The driver's event handler. On a terminal: whether mouse reports are queued as events.
  // While it is off, reports still move the pointer but no event is kept.
  void EnableEventHandling();
  void DisableEventHandling();
  bool EventHandlingEnabled() const { return eventHandling_; }

  // The interrupt handlers (timer tick, mouse). A terminal has no interrupt vectors; what they
  // stand for is the program taking mouse events, so removing them stops the queueing as
  // DisableEventHandling does, and both must be on for events to be queued. They are removed
  // around a child program, which has the terminal to itself anyway.
  void InstallISRs();
  void RemoveISRs();
  bool ISRsInstalled() const { return isrs_; }

  void ClearMouseEvents();
  bool MouseEventPending();
  std::optional<MouseEvent> NextMouseEvent();

  // Where the pointer is, and which buttons are held down.
  int MouseCol() const;
  int MouseRow() const;
  bool ButtonDown(MouseButton button) const;

 private:
  void UpdateQueueing();

  Crt& crt_;
  int mickeysX_ = 8;
  int mickeysY_ = 16;
  bool eventHandling_ = true;
  bool isrs_ = true;
};

}  // namespace lanrover::crt
