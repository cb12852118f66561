#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/crt/Cell.h"
#include "platform/crt/Clock.h"
#include "platform/crt/ConsoleDevice.h"

namespace lanrover::crt {

enum class ColorChoice : std::uint8_t { UseDefault = 0, ForceColor = 1, ForceMono = 2 };

// A rectangle of saved cells (SaveWindow / RestoreWindow).
struct SavedCells {
  int x1 = 1, y1 = 1, x2 = 0, y2 = 0;
  std::vector<Cell> cells;
};

// The text screen service: a virtual screen of cells that a ConsoleDevice shows, the
// keyboard buffer, the mouse event queue, the clock and the bell. Rows and columns are
// 1-based. Nothing here ever writes outside the screen: writes are clipped.
// The screen is pushed to the device whenever the program waits (input, Delay, bell) or
// when Flush is called.
class Crt {
 public:
  Crt(ConsoleDevice& device, Clock& clock);

  int ScreenWidth() const;
  int ScreenHeight() const;

  Attr TextAttr = 0x07;
  std::uint8_t TextChar = ' ';
  ColorChoice DefColorChoice = ColorChoice::UseDefault;
  bool DetectMultitasking = false;

  // Direct writes; they leave the cursor where it is.
  void FastWrite(std::string_view text, int row, int col, Attr attr);
  void FastCenter(std::string_view text, int row, Attr attr);
  // Fills the screen with TextChar in TextAttr and homes the cursor.
  void ClrScr();

  // The colour value when UseColor (DefColorChoice 1 colour, 2 mono, 0 the display's own).
  Attr ColorMono(Attr color, Attr mono) const;
  bool UseColor() const;

  void HiddenCursor();
  void NormalCursor();
  void GotoXYAbs(int col, int row);
  CursorState Cursor() const;

  Cell CellAt(int col, int row) const;
  void PutCell(int col, int row, Cell cell);

  // False when memory for the copy cannot be had.
  bool SaveWindow(int x1, int y1, int x2, int y2, SavedCells& saved) const;
  void RestoreWindow(const SavedCells& saved);

  // Takes the screen size afresh (after a resize or a child program).
  void ReInitCrt();
  bool Font8x8Selected() const;   // 43 or more rows
  void SelectFont8x8(bool on);    // a terminal's font cannot be switched: no effect

  // Keyboard: ReadKey gives 0 then the scan code for an extended key.
  bool KeyPressed();
  char ReadKey();
  KeyWord ReadKeyWord();
  // Drops every waiting key.
  void FlushKeys();

  // Mouse events, queued apart from the keys.
  bool MouseEventPending();
  std::optional<MouseEvent> NextMouseEvent();
  void ClearMouseEvents();
  // Waits for the next key or mouse event, at most `wait` (forever when nothing is given).
  std::optional<InputEvent> WaitInput(std::optional<std::chrono::milliseconds> wait = {});
  // True once Ctrl+Break has been seen; reading clears it.
  bool TakeBreak();

  void Delay(unsigned milliseconds);
  void RingBell();  // 700 Hz for 100 ms: the device's bell and a 100 ms wait

  // Console output while the screen is not taken; into the screen at the cursor after.
  void WriteConsole(std::string_view text);

  void Flush();

  ConsoleDevice& Device() { return device_; }
  Clock& ClockSource() { return clock_; }

 private:
  void Pump(std::chrono::milliseconds wait);
  void Resize(ScreenSize size);

  ConsoleDevice& device_;
  Clock& clock_;
  ScreenSize size_{};
  std::vector<Cell> cells_;
  CursorState cursor_{};
  std::deque<KeyWord> keys_;
  std::optional<std::uint8_t> pendingScan_;
  std::deque<MouseEvent> mouse_;
  bool break_ = false;
  bool dirty_ = true;
};

}  // namespace lanrover::crt
