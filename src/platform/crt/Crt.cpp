#include "platform/crt/Crt.h"

#include <algorithm>
#include <new>
#include <utility>

namespace lanrover::crt {

namespace {

constexpr Cell kBlank{' ', 0x07};
// How many ready events one drain takes at most, so that a flood of input cannot hold the
// program in the drain.
constexpr int kDrainLimit = 256;

int ButtonIndex(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return 0;
    case MouseButton::Right:
      return 1;
    case MouseButton::Middle:
      return 2;
  }
  return 0;
}

}  // namespace

// A text of 10 in 80 columns starts at (80 - 10) / 2 + 1 = 36, with 35 blanks on each side; when
// the blanks are odd in number, the extra one falls on the right. The length is compared before it
// is narrowed to int, so a huge one gives column 1.
int CenteredColumn(std::size_t length, int width) {
  if (width < 1 || length >= static_cast<std::size_t>(width)) return 1;
  return (width - static_cast<int>(length)) / 2 + 1;
}

// The cells are sized from the clamped size, and every index relies on cells_ and size_ agreeing.
// Nothing is marked dirty, so building the object shows nothing.
Crt::Crt(ConsoleDevice& device, Clock& clock) : device_(device), clock_(clock) {
  size_ = ClampedScreenSize(device_.Size());
  cells_.assign(static_cast<std::size_t>(size_.cols) * size_.rows, kBlank);
}

int Crt::ScreenWidth() const {
  return size_.cols;
}
int Crt::ScreenHeight() const {
  return size_.rows;
}

bool Crt::Inside(int col, int row) const {
  return col >= 1 && col <= size_.cols && row >= 1 && row <= size_.rows;
}

std::size_t Crt::Index(int col, int row) const {
  return static_cast<std::size_t>(row - 1) * size_.cols + (col - 1);
}

// Makes no bounds check: the callers test the position first or, like PutConsoleChar, rely on the
// cursor staying inside the screen.
Cell& Crt::At(int col, int row) {
  return cells_[Index(col, row)];
}

void Crt::FastWrite(std::string_view text, Position at, Attr attr) {
  const auto [col, row] = at;
  if (row < 1 || row > size_.rows) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Columns left of the screen are skipped one by one, so a text of ABCDE placed at column -1
    // shows C in column 1.
    const long c = static_cast<long>(col) + static_cast<long>(i);
    if (c > size_.cols) break;
    if (c < 1) continue;
    At(static_cast<int>(c), row) = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
  dirty_ = true;
}

void Crt::FastCenter(std::string_view text, int row, Attr attr) {
  FastWrite(text, {CenteredColumn(text.size(), size_.cols), row}, attr);
}

void Crt::ClrScr(Cell fill) {
  std::fill(cells_.begin(), cells_.end(), fill);
  cursor_.col = 1;
  cursor_.row = 1;
  dirty_ = true;
}

bool Crt::UseColor() const {
  switch (colorChoice_) {
    case ColorChoice::ForceColor:
      return true;
    case ColorChoice::ForceMono:
      return false;
    case ColorChoice::UseDefault:
      break;
  }
  return device_.HasColor();
}

Attr Crt::ColorMono(Attr color, Attr mono) const {
  return UseColor() ? color : mono;
}

void Crt::HiddenCursor() {
  cursor_.shape = CursorShape::Hidden;
  ShowAgain();
}

void Crt::NormalCursor() {
  cursor_.shape = CursorShape::Normal;
  ShowAgain();
}

void Crt::GotoXYAbs(int col, int row) {
  // A position outside is ignored rather than clamped, which keeps the cursor a valid cell for
  // PutConsoleChar.
  if (!Inside(col, row)) return;
  cursor_.col = col;
  cursor_.row = row;
  ShowAgain();
}

CursorState Crt::Cursor() const {
  return cursor_;
}

Cell Crt::CellAt(int col, int row) const {
  if (!Inside(col, row)) return kBlank;
  return cells_[Index(col, row)];
}

void Crt::PutCell(int col, int row, Cell cell) {
  if (!Inside(col, row)) return;
  At(col, row) = cell;
  dirty_ = true;
}

bool Crt::SaveWindow(int x1, int y1, int x2, int y2, SavedCells& saved) const {
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, size_.cols);
  y2 = std::min(y2, size_.rows);
  // The clipped bounds are stored before the copy is tried. If memory then runs out, the bounds
  // describe a rectangle but the cells are empty, and RestoreWindow refuses the mismatch.
  saved.x1 = x1;
  saved.y1 = y1;
  saved.x2 = x2;
  saved.y2 = y2;
  saved.cells.clear();
  // A rectangle wholly off the screen is a success with nothing saved.
  if (x1 > x2 || y1 > y2) return true;
  try {
    saved.cells.reserve(static_cast<std::size_t>(x2 - x1 + 1) * (y2 - y1 + 1));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int row = y1; row <= y2; ++row) {
    for (int col = x1; col <= x2; ++col) saved.cells.push_back(CellAt(col, row));
  }
  return true;
}

void Crt::RestoreWindow(const SavedCells& saved) {
  const int width = saved.x2 - saved.x1 + 1;
  if (width <= 0 || saved.y2 < saved.y1) return;
  const auto expected = static_cast<std::size_t>(width) * (saved.y2 - saved.y1 + 1);
  if (saved.cells.size() != expected) return;
  std::size_t i = 0;
  for (int row = saved.y1; row <= saved.y2; ++row) {
    // The index moves on for cells outside as well, so the rest still land in their places when
    // the screen has shrunk since the save.
    for (int col = saved.x1; col <= saved.x2; ++col, ++i) {
      if (Inside(col, row)) At(col, row) = saved.cells[i];
    }
  }
  dirty_ = true;
}

void Crt::Resize(ScreenSize size) {
  size = ClampedScreenSize(size);
  if (size == size_) return;
  std::vector<Cell> cells(static_cast<std::size_t>(size.cols) * size.rows, kBlank);
  // Copies the part both sizes share. CellAt still reads by the old width here while the target
  // index uses the new one, so cells_ and size_ may be replaced only after the loop.
  for (int row = 1; row <= std::min(size.rows, size_.rows); ++row) {
    for (int col = 1; col <= std::min(size.cols, size_.cols); ++col) {
      cells[static_cast<std::size_t>(row - 1) * size.cols + (col - 1)] = CellAt(col, row);
    }
  }
  cells_ = std::move(cells);
  size_ = size;
  // The cursor and the pointer are pulled back inside, since a smaller screen may have cut off
  // their cells.
  cursor_.col = std::min(cursor_.col, size_.cols);
  cursor_.row = std::min(cursor_.row, size_.rows);
  pointer_.col = std::min(pointer_.col, size_.cols);
  pointer_.row = std::min(pointer_.row, size_.rows);
  ShowAgain();
}

void Crt::ReInitCrt() {
  Resize(device_.Size());
}

void Crt::TakeColorChoice(ColorChoice DefColorChoice) {
  colorChoice_ = DefColorChoice;
  ReInitCrt();
}

bool Crt::Font8x8Selected() const {
  return size_.rows >= 43;
}

void Crt::SelectFont8x8(bool) {}

void Crt::ShowAgain() {
  // Before the device has taken the terminal, a cursor or pointer change alone must not cause a
  // first showing; a screen already dirty stays so.
  dirty_ = dirty_ || device_.Taken();
}

void Crt::Flush() {
  if (!dirty_) return;
  dirty_ = false;
  // Without the soft cursor on the screen the cells are shown as they are, not copied.
  if (pointer_.shown && Inside(pointer_.col, pointer_.row)) {
    device_.Present(ShownCells(), size_, cursor_);
  } else {
    device_.Present(cells_, size_, cursor_);
  }
}

void Crt::Redraw() {
  Flush();
  if (device_.Taken()) device_.Repaint();
}

bool Crt::TakeResize() {
  // A terminal taken back from a child knows its new size before its event comes.
  const bool changed = ClampedScreenSize(device_.Size()) != size_;
  return std::exchange(resized_, false) || changed;
}

std::vector<Cell> Crt::ShownCells() const {
  std::vector<Cell> shown = cells_;
  if (pointer_.shown && Inside(pointer_.col, pointer_.row)) {
    Cell& cell = shown[Index(pointer_.col, pointer_.row)];
    // Attribute and character form one word, so the masks act on both. With masks 0x77FF and
    // 0x7700, a cell 0x0741 becomes 0x7041: the same character with its colours swapped. Only the
    // copy changes, so moving the pointer needs no repair of cells_.
    const auto word = static_cast<std::uint16_t>((cell.attr << 8) | cell.ch);
    const auto masked =
        static_cast<std::uint16_t>((word & pointer_.screenMask) ^ pointer_.cursorMask);
    cell = Cell{static_cast<std::uint8_t>(masked & 0xFF), static_cast<Attr>(masked >> 8)};
  }
  return shown;
}

void Crt::Accept(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Key:
      if (keys_.size() < kQueueLimit) keys_.push_back({nextOrder_++, event.key, false});
      break;
    case InputEvent::Kind::Break:
      // The flag is set even when the key queue is full, so TakeBreak still learns of a break
      // whose key was dropped.
      break_ = true;
      if (keys_.size() < kQueueLimit) keys_.push_back({nextOrder_++, 0, true});
      break;
    case InputEvent::Kind::Mouse: {
      const MouseEvent& mouse = event.mouse;
      // Button state and position follow each mouse event, also when queueing is off or the queue
      // is full; motion leaves the buttons as they were.
      if (mouse.kind != MouseEvent::Kind::Motion) {
        pointer_.buttons[ButtonIndex(mouse.button)] = mouse.kind == MouseEvent::Kind::Press;
      }
      SetPointerPosition(mouse.col, mouse.row);
      if (mouseQueueing_ && mouse_.size() < kQueueLimit) mouse_.push_back({nextOrder_++, mouse});
      break;
    }
    case InputEvent::Kind::Resize:
      // The screen keeps its size until ReInitCrt; the device shows the image afresh.
      resized_ = true;
      ShowAgain();
      break;
  }
}

bool Crt::Pump(std::chrono::milliseconds wait) {
  Flush();
  const std::optional<InputEvent> event = device_.NextEvent(wait);
  if (!event) return false;
  Accept(*event);
  return true;
}

void Crt::Drain() {
  Flush();
  for (int i = 0; i < kDrainLimit; ++i) {
    const std::optional<InputEvent> event = device_.NextEvent(std::chrono::milliseconds(0));
    if (!event) break;
    Accept(*event);
  }
  // Events just taken may have moved the shown pointer or reported a resize, so the screen is
  // offered once more.
  Flush();
}

bool Crt::KeyPressed() {
  if (pendingScan_ || !keys_.empty()) return true;
  Drain();
  return !keys_.empty();
}

// Waits without a limit. Mouse, resize and break events that arrive meanwhile are kept for their
// own readers.
KeyWord Crt::ReadKeyWord() {
  while (keys_.empty()) Pump(kForever);
  const KeyWord key = keys_.front().key;
  keys_.pop_front();
  return key;
}

char Crt::ReadKey() {
  if (pendingScan_) {
    const std::uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return static_cast<char>(scan);
  }
  const KeyWord key = ReadKeyWord();
  const auto ch = static_cast<std::uint8_t>(key & 0xFF);
  // A low byte of 0 marks an extended key: 4800h gives 0 now and 48h on the next call. A break,
  // 0000h, gives 0 twice.
  if (ch == 0) pendingScan_ = static_cast<std::uint8_t>(key >> 8);
  return static_cast<char>(ch);
}

void Crt::FlushKeys() {
  device_.DropInput();
  DropQueuedKeys();
}

void Crt::DropQueuedKeys() {
  keys_.clear();
  pendingScan_.reset();
}

bool Crt::MouseEventPending() {
  if (!mouse_.empty()) return true;
  Drain();
  return !mouse_.empty();
}

std::optional<MouseEvent> Crt::NextMouseEvent() {
  if (!MouseEventPending()) return std::nullopt;
  const MouseEvent event = mouse_.front().event;
  mouse_.pop_front();
  return event;
}

void Crt::ClearMouseEvents() {
  Drain();
  mouse_.clear();
}

std::optional<InputEvent> Crt::WaitInput(std::optional<std::chrono::milliseconds> wait) {
  // The deadline is fixed once, so events that queue nothing cannot stretch the wait.
  const std::optional<std::chrono::milliseconds> deadline =
      wait ? std::optional(clock_.Now() + *wait) : std::nullopt;
  for (;;) {
    if (resized_) {
      resized_ = false;
      InputEvent event;
      event.kind = InputEvent::Kind::Resize;
      // The size is asked for now, so several changes in a row are reported once, with the latest
      // size.
      event.size = device_.Size();
      return event;
    }
    const bool haveKey = !keys_.empty();
    const bool haveMouse = !mouse_.empty();
    // The lower order number came first: a key numbered 5 goes out before a mouse event numbered
    // 7.
    if (haveKey && (!haveMouse || keys_.front().order < mouse_.front().order)) {
      const QueuedKey key = keys_.front();
      keys_.pop_front();
      InputEvent event;
      event.kind = key.isBreak ? InputEvent::Kind::Break : InputEvent::Kind::Key;
      event.key = key.key;
      return event;
    }
    if (haveMouse) {
      InputEvent event;
      event.kind = InputEvent::Kind::Mouse;
      event.mouse = mouse_.front().event;
      mouse_.pop_front();
      return event;
    }
    std::chrono::milliseconds remaining = kForever;
    if (deadline) remaining = std::max(std::chrono::milliseconds(0), *deadline - clock_.Now());
    // A device that returns early without an event is asked again until the deadline. A wait of 0
    // still makes one attempt, so ready input is found.
    if (!Pump(remaining) && deadline && clock_.Now() >= *deadline) return std::nullopt;
  }
}

bool Crt::TakeBreak() {
  if (!break_) Drain();
  const bool seen = break_;
  break_ = false;
  return seen;
}

void Crt::Delay(unsigned milliseconds) {
  Flush();
  clock_.Sleep(std::chrono::milliseconds(milliseconds));
}

void Crt::RingBell() {
  Flush();
  device_.Bell();
  clock_.Sleep(std::chrono::milliseconds(100));
}

void Crt::ScrollUp() {
  // The target starts before the source, so the overlapping move is sound. The dirty mark is left
  // to WriteConsole.
  std::move(cells_.begin() + size_.cols, cells_.end(), cells_.begin());
  std::fill(cells_.end() - size_.cols, cells_.end(), Cell{' ', TextAttr});
}

// Cases that return stay on the row; those that break go on to the row step below, which scrolls
// when the cursor is on the last row.
void Crt::PutConsoleChar(std::uint8_t ch) {
  switch (ch) {
    case '\r':
      cursor_.col = 1;
      return;
    case '\n':
      cursor_.col = 1;
      break;
    case '\a':
      device_.Bell();
      return;
    case '\b':
      cursor_.col = std::max(1, cursor_.col - 1);
      return;
    default:
      At(cursor_.col, cursor_.row) = Cell{ch, TextAttr};
      // The wrap happens as soon as the last column is filled: 80 characters from column 1 of an
      // 80-column screen leave the cursor in column 1 of the next row.
      if (cursor_.col < size_.cols) {
        ++cursor_.col;
        return;
      }
      cursor_.col = 1;
      break;
  }
  if (cursor_.row < size_.rows) {
    ++cursor_.row;
  } else {
    ScrollUp();
  }
}

void Crt::WriteConsole(std::string_view text) {
  if (!device_.Taken()) {
    device_.WriteConsole(text);
    return;
  }
  for (const char ch : text) PutConsoleChar(static_cast<std::uint8_t>(ch));
  dirty_ = true;
}

void Crt::StartConsoleLine() {
  if (!device_.Taken()) {
    device_.StartConsoleLine();
    return;
  }
  if (cursor_.col != 1) WriteConsole("\r\n");
}

void Crt::SetPointerShown(bool shown) {
  if (pointer_.shown == shown) return;
  pointer_.shown = shown;
  ShowAgain();
}

void Crt::SetPointerPosition(int col, int row) {
  col = std::clamp(col, 1, size_.cols);
  row = std::clamp(row, 1, size_.rows);
  // Compared after clamping, so a mouse pushed on beyond the edge causes no new showing.
  if (col == pointer_.col && row == pointer_.row) return;
  pointer_.col = col;
  pointer_.row = row;
  if (pointer_.shown) ShowAgain();
}

void Crt::SetSoftCursor(std::uint16_t screenMask, std::uint16_t cursorMask) {
  pointer_.screenMask = screenMask;
  pointer_.cursorMask = cursorMask;
  if (pointer_.shown) ShowAgain();
}

void Crt::SetMouseQueueing(bool on) {
  mouseQueueing_ = on;
}

bool Crt::ButtonDown(MouseButton button) const {
  return pointer_.buttons[ButtonIndex(button)];
}

}  // namespace lanrover::crt
