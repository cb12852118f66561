/*
 * Passes the toolkit's mouse calls on to the Crt, which answers for the pointer, the buttons and
 * the queued events. The object itself keeps only the mickey ratio and two switches, event
 * handling and ISRs. Each change of a switch goes through UpdateQueueing, so the Crt's queueing
 * follows the pair.
 */
#include "platform/crt/Mouse.h"

namespace lanrover::crt {

Mouse::Mouse(Crt& crt) : crt_(crt) {
  UpdateQueueing();
}

bool Mouse::MouseInstalled() {
  return crt_.Device().HasMouse();
}

void Mouse::ShowMouse() {
  if (MouseInstalled()) crt_.SetPointerShown(true);
}

void Mouse::HideMouse() {
  crt_.SetPointerShown(false);
}

bool Mouse::MouseShown() const {
  return crt_.PointerShown();
}

// The state is read before hiding, since HideMouse overwrites it.
void Mouse::HideMousePrim(bool& wasShown) {
  wasShown = crt_.PointerShown();
  HideMouse();
}

void Mouse::ShowMousePrim(bool show) {
  if (show) {
    ShowMouse();
  } else {
    HideMouse();
  }
}

void Mouse::SoftMouseCursor(std::uint16_t screenMask, std::uint16_t cursorMask) {
  crt_.SetSoftCursor(screenMask, cursorMask);
}

void Mouse::SetMickeyToPixelRatio(int horizontal, int vertical) {
  mickeysX_ = horizontal;
  mickeysY_ = vertical;
}

void Mouse::EnableEventHandling() {
  eventHandling_ = true;
  UpdateQueueing();
}

void Mouse::DisableEventHandling() {
  eventHandling_ = false;
  UpdateQueueing();
}

void Mouse::InstallISRs() {
  isrs_ = true;
  UpdateQueueing();
}

void Mouse::RemoveISRs() {
  isrs_ = false;
  UpdateQueueing();
}

void Mouse::UpdateQueueing() {
  // After RemoveISRs, EnableEventHandling alone leaves queueing off; it starts again once
  // InstallISRs sets the other flag.
  crt_.SetMouseQueueing(eventHandling_ && isrs_);
}

void Mouse::ClearMouseEvents() {
  crt_.ClearMouseEvents();
}

bool Mouse::MouseEventPending() {
  return crt_.MouseEventPending();
}

std::optional<MouseEvent> Mouse::NextMouseEvent() {
  return crt_.NextMouseEvent();
}

int Mouse::MouseCol() const {
  return crt_.PointerCol();
}

int Mouse::MouseRow() const {
  return crt_.PointerRow();
}

bool Mouse::ButtonDown(MouseButton button) const {
  return crt_.ButtonDown(button);
}

}  // namespace lanrover::crt
