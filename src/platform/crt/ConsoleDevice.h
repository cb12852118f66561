#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/crt/Cell.h"

namespace lanrover::crt {

// The device cannot show the screen or give input any more: no terminal on standard input and
// output, one of a type the host does not know, or a headless script used up. The message is
// one line for standard error. The program body lets it through: nothing can be shown.
class NoTerminal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Passed to NextEvent to wait until an event comes, however long that takes.
inline constexpr std::chrono::milliseconds kForever = std::chrono::milliseconds::max();

// The most rows and columns a screen has; a larger terminal shows the top left part.
inline constexpr int kMaxScreenSide = 255;

struct ScreenSize {
  int cols = 80;
  int rows = 25;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// The size held to 1..kMaxScreenSide on both sides.
inline ScreenSize ClampedScreenSize(ScreenSize size) {
  return {std::clamp(size.cols, 1, kMaxScreenSide), std::clamp(size.rows, 1, kMaxScreenSide)};
}

enum class MouseButton { Left, Right, Middle };

// Mouse coordinates are 1-based screen columns and rows.
struct MouseEvent {
  enum class Kind { Press, Release, Motion } kind = Kind::Press;
  MouseButton button = MouseButton::Left;
  int col = 1;
  int row = 1;
};

struct InputEvent {
  enum class Kind { Key, Mouse, Resize, Break } kind = Kind::Key;
  KeyWord key = 0;
  MouseEvent mouse{};
  ScreenSize size{};  // the new size of a Resize
};

enum class CursorShape { Hidden, Normal };

struct CursorState {
  int col = 1;
  int row = 1;
  CursorShape shape = CursorShape::Normal;
};

// What a display back end does for the virtual screen: show cells, deliver input, ring the
// bell, and hand the terminal to a child program and take it back. The terminal back end
// takes the terminal at the first Present, so console text before that goes to stdout.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  virtual ScreenSize Size() = 0;
  // True for a colour display, false for a monochrome one.
  virtual bool HasColor() = 0;
  // True when the display can report mouse presses.
  virtual bool HasMouse() { return false; }
  // Shows the cells (row-major, size cols*rows) and the cursor.
  virtual void Present(const std::vector<Cell>& cells, ScreenSize size, CursorState cursor) = 0;
  // The next input event, waiting at most `wait` (kForever: until one comes); nothing when
  // none came in time.
  virtual std::optional<InputEvent> NextEvent(std::chrono::milliseconds wait) = 0;
  virtual void Bell() = 0;
  // Plain console output (banner, usage text, pause prompt) while the screen is not taken.
  virtual void WriteConsole(std::string_view text) = 0;
  // Before console output that must start a line of its own (the pause prompt after a child
  // whose output may have ended without a line end): goes to a new line unless at its start.
  virtual void StartConsoleLine() {}
  // Shows the last image whole again, as on a terminal that lost it (Ctrl+L).
  virtual void Repaint() {}
  // True once the device has taken the terminal (the first Present).
  virtual bool Taken() const = 0;
  // Hand the terminal to a child and take it back. Suspend drops what it read and did not
  // deliver, and leaves what it has not read to the child; Resume drops keys typed meanwhile.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Drops the input typed so far, read or not.
  virtual void DropInput() = 0;
  // Gives the terminal back for good (end of the program); safe to call more than once.
  virtual void Release() = 0;
};

}  // namespace lanrover::crt
