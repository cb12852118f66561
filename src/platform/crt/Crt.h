#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/crt/Cell.h"
#include "platform/crt/Clock.h"
#include "platform/crt/ConsoleDevice.h"
#include "platform/crt/Position.h"

namespace lanrover::crt {

enum class ColorChoice : std::uint8_t { UseDefault = 0, ForceColor = 1, ForceMono = 2 };

// The first of `width` columns (1-based) of a text `length` long centred in them; a text as wide
// or wider starts in the first column and is cut at the right edge.
int CenteredColumn(std::size_t length, int width);

// A rectangle of saved cells (SaveWindow / RestoreWindow).
struct SavedCells {
  int x1 = 1, y1 = 1, x2 = 0, y2 = 0;
  std::vector<Cell> cells;
};

// The text screen service: a virtual screen of cells that a ConsoleDevice shows, the
// keyboard buffer, the mouse event queue, the clock and the bell. Rows and columns are
// 1-based. Nothing here ever writes outside the screen: writes are clipped.
// Once something has been drawn, the screen is pushed to the device whenever the program
// waits (input, Delay, bell) or calls Flush.
class Crt {
 public:
  Crt(ConsoleDevice& device, Clock& clock);

  int ScreenWidth() const;
  int ScreenHeight() const;

  // The attribute of console text and of the console's own clear.
  Attr TextAttr = 0x07;

  // Direct writes; they leave the cursor where it is.
  void FastWrite(std::string_view text, Position at, Attr attr);
  void FastCenter(std::string_view text, int row, Attr attr);
  // Fills the screen with `fill` and homes the cursor.
  void ClrScr(Cell fill);
  // The console's clear: blanks in TextAttr.
  void ClrScr() { ClrScr(Cell{' ', TextAttr}); }

  // The colour value when UseColor (the colour choice 1 colour, 2 mono, 0 the display's own).
  Attr ColorMono(Attr color, Attr mono) const;
  bool UseColor() const;
  // The colour choice (DefColorChoice) every later colour-or-mono decision follows, then the
  // screen size afresh (ReInitCrt): the screen's part of the start-up. Until then the display's
  // own choice holds.
  void TakeColorChoice(ColorChoice DefColorChoice);

  void HiddenCursor();
  void NormalCursor();
  void GotoXYAbs(int col, int row);
  CursorState Cursor() const;

  Cell CellAt(int col, int row) const;
  void PutCell(int col, int row, Cell cell);

  // False when memory for the copy cannot be had.
  bool SaveWindow(int x1, int y1, int x2, int y2, SavedCells& saved) const;
  void RestoreWindow(const SavedCells& saved);

  // Takes the screen size afresh (after a child program, or to follow a resized terminal);
  // until then a resized terminal shows the same screen, cut or padded.
  void ReInitCrt();
  bool Font8x8Selected() const;  // 43 or more rows
  void SelectFont8x8(bool on);   // a terminal's font cannot be switched: no effect

  // Keyboard: ReadKey gives 0 then the scan code for an extended key; the scan code stays
  // waiting (KeyPressed is true) until it is read. Ctrl+Break (Ctrl+C on a terminal) is put in
  // the buffer as key word 0000h, as the BIOS does, and also sets the break flag.
  // Reading a key when none will ever come (an exhausted test script) throws.
  bool KeyPressed();
  char ReadKey();
  // The next key word whole; a scan code that ReadKey still owes stays for ReadKey.
  KeyWord ReadKeyWord();
  // Drops every waiting key, with the input the device holds (typed so far, read or not).
  void FlushKeys();
  // Drops the keys taken from the device but not read yet, and leaves what the device has not
  // read: before a hand-over to a child, keys typed ahead are never replayed afterwards.
  void DropQueuedKeys();

  // Mouse events, queued apart from the keys.
  bool MouseEventPending();
  std::optional<MouseEvent> NextMouseEvent();
  void ClearMouseEvents();
  // Takes the next key or mouse event in the order they came, waiting at most `wait` (forever
  // when nothing is given). A Ctrl+Break key comes as an event of kind Break with key 0. A change
  // of the terminal's size comes first, as one event of kind Resize however many there were:
  // the caller lays the screen out again (ReInitCrt takes the new size).
  std::optional<InputEvent> WaitInput(std::optional<std::chrono::milliseconds> wait = {});
  // True once Ctrl+Break has been seen; reading clears it.
  bool TakeBreak();

  void Delay(unsigned milliseconds);
  void RingBell();  // 700 Hz for 100 ms: the device's bell and a 100 ms wait

  // Console output while the screen is not taken; into the screen at the cursor after.
  void WriteConsole(std::string_view text);
  // Goes to the start of a new console line, unless the console output stands at one.
  void StartConsoleLine();

  // Pushes the screen to the device now (it is also pushed whenever the program waits).
  void Flush();
  // Shows the whole screen again on the device, whatever it shows now (Ctrl+L).
  void Redraw();
  // True once when a change of the terminal's size has come (while the program waited, or
  // looked for a key) and WaitInput has not said so yet, or when the device has a size other
  // than the screen's: the caller lays the screen out again.
  bool TakeResize();

  ConsoleDevice& Device() { return device_; }
  Clock& ClockSource() { return clock_; }

  // The mouse pointer as the mouse driver keeps it (see Mouse.h): its position follows the
  // mouse events taken from the device; the soft cursor is laid over the shown image only.
  int PointerCol() const { return pointer_.col; }
  int PointerRow() const { return pointer_.row; }
  bool PointerShown() const { return pointer_.shown; }
  void SetPointerShown(bool shown);
  void SetPointerPosition(int col, int row);
  // The shown cell under the pointer is ((attr << 8 | ch) & screenMask) ^ cursorMask.
  void SetSoftCursor(std::uint16_t screenMask, std::uint16_t cursorMask);
  // Mouse events are queued only while this is on (event handling and handlers installed).
  void SetMouseQueueing(bool on);
  // True while the button is held down, as the last mouse events say.
  bool ButtonDown(MouseButton button) const;

  // The cells as the device shows them: the virtual screen with the soft mouse cursor.
  std::vector<Cell> ShownCells() const;

  // How many keys and mouse events are kept waiting at most; more are dropped, as a full
  // keyboard buffer drops them.
  static constexpr std::size_t kQueueLimit = 64;

 private:
  struct QueuedKey {
    std::uint64_t order = 0;
    KeyWord key = 0;
    bool isBreak = false;
  };
  struct QueuedMouse {
    std::uint64_t order = 0;
    MouseEvent event{};
  };
  struct Pointer {
    int col = 1;
    int row = 1;
    bool shown = false;
    std::uint16_t screenMask = 0x0000;
    std::uint16_t cursorMask = 0x1F04;
    bool buttons[3] = {false, false, false};
  };

  // Shows the screen and takes at most one event from the device, waiting at most `wait`.
  // True when an event came.
  bool Pump(std::chrono::milliseconds wait);
  // Takes every event the device has ready, without waiting.
  void Drain();
  void Accept(const InputEvent& event);
  void Resize(ScreenSize size);
  // The cells are the same but what the device shows is not (cursor, pointer, size): it is shown
  // the screen again once it has taken the terminal.
  void ShowAgain();
  bool Inside(int col, int row) const;
  // Where a cell inside the screen is in the row-major cells.
  std::size_t Index(int col, int row) const;
  Cell& At(int col, int row);
  void ScrollUp();
  void PutConsoleChar(std::uint8_t ch);

  ConsoleDevice& device_;
  Clock& clock_;
  ScreenSize size_{};
  std::vector<Cell> cells_;
  CursorState cursor_{};
  std::deque<QueuedKey> keys_;
  std::optional<std::uint8_t> pendingScan_;
  std::deque<QueuedMouse> mouse_;
  std::uint64_t nextOrder_ = 0;
  Pointer pointer_{};
  ColorChoice colorChoice_ = ColorChoice::UseDefault;
  bool mouseQueueing_ = true;
  bool break_ = false;
  // The terminal changed size and WaitInput has not said so yet.
  bool resized_ = false;
  // The device is first shown the screen when something is drawn, so that console text
  // before the first screen write stays plain output.
  bool dirty_ = false;
};

}  // namespace lanrover::crt
