#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crt/Clock.h"
#include "platform/crt/ConsoleDevice.h"

namespace lanrover::crt {

// Thrown when the program waits for input that the script will never give: waiting without
// a time limit on an empty script, or polling on and on after it ran out: the headless device
// has no more input, as a terminal that is gone. A test then fails instead of hanging.
class ScriptExhausted : public NoTerminal {
 public:
  using NoTerminal::NoTerminal;
};

// The back end for tests: a fixed-size screen that keeps what it was shown, scripted keys and
// mouse events, and a clock (normally a VirtualClock) that waiting for input advances.
class HeadlessConsole : public ConsoleDevice {
 public:
  explicit HeadlessConsole(Clock& clock, ScreenSize size = {}, bool color = true);

  // Script. Entries are delivered in the order pushed.
  void PushKeys(std::string_view text);  // each byte as the key word typed for it
  void PushKey(KeyWord key);
  void PushMouse(MouseEvent event);
  // A press and a release of the button at the cell.
  void PushClick(int col, int row, MouseButton button = MouseButton::Left);
  void PushBreak();
  // The screen takes this size; the next entries come after it.
  void PushResize(ScreenSize size);
  // The next entries come `duration` later than the moment the program first looks for them.
  void PushPause(std::chrono::milliseconds duration);
  std::size_t ScriptLeft() const { return script_.size(); }
  // How long (in clock time) the program may go on polling after the script ran out.
  void SetIdleLimit(std::chrono::milliseconds limit) { idleLimit_ = limit; }

  void SetColor(bool color) { color_ = color; }
  void SetMouse(bool mouse) { mouse_ = mouse; }

  // What the program did.
  int Bells() const { return bells_; }
  int Presents() const { return presents_; }
  int Suspends() const { return suspends_; }
  int Resumes() const { return resumes_; }
  int Repaints() const { return repaints_; }
  bool Suspended() const { return suspended_; }
  // Scripted entries DropInput took away unread.
  int Dropped() const { return dropped_; }
  bool Released() const { return released_; }
  const std::string& ConsoleOutput() const { return console_; }
  // The last image shown (with the soft mouse cursor), its size and cursor.
  const std::vector<Cell>& Shown() const { return shown_; }
  ScreenSize ShownSize() const { return shownSize_; }
  CursorState ShownCursor() const { return shownCursor_; }
  Cell ShownCell(int col, int row) const;
  std::string ShownRow(int row) const;

  ScreenSize Size() override { return size_; }
  bool HasColor() override { return color_; }
  bool HasMouse() override { return mouse_; }
  void Present(const std::vector<Cell>& cells, ScreenSize size, CursorState cursor) override;
  std::optional<InputEvent> NextEvent(std::chrono::milliseconds wait) override;
  void Bell() override { ++bells_; }
  void WriteConsole(std::string_view text) override { console_.append(text); }
  bool Taken() const override { return taken_ && !suspended_; }
  void Repaint() override { ++repaints_; }
  void Suspend() override;
  void Resume() override;
  void DropInput() override;
  void Release() override;

 private:
  struct Entry {
    std::optional<InputEvent> event;
    std::chrono::milliseconds pause{0};
    std::optional<std::chrono::milliseconds> due;
  };

  void Push(Entry entry);
  std::optional<InputEvent> Idle(std::chrono::milliseconds wait);

  Clock& clock_;
  ScreenSize size_;
  bool color_;
  bool mouse_ = true;
  std::deque<Entry> script_;
  std::optional<std::chrono::milliseconds> idleSince_;
  std::chrono::milliseconds idleLimit_ = std::chrono::hours(1);
  long idlePolls_ = 0;
  int bells_ = 0;
  int presents_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
  int dropped_ = 0;
  int repaints_ = 0;
  bool taken_ = false;
  bool suspended_ = false;
  bool released_ = false;
  std::string console_;
  std::vector<Cell> shown_;
  ScreenSize shownSize_{0, 0};
  CursorState shownCursor_{};
};

}  // namespace lanrover::crt
