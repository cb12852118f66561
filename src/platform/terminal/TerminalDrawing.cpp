#include <algorithm>

#include "platform/terminal/OutputBatch.h"
#include "platform/terminal/TerminalConsole.h"
#include "platform/terminal/detail/GlyphChoice.h"
#include "platform/terminal/detail/MouseReports.h"
#include "platform/terminal/detail/StatusReports.h"
#include "platform/terminal/detail/TakenTerminal.h"
#include "platform/terminal/detail/Terminfo.h"

namespace lanrover::terminal {

using crt::Cell;
using crt::CursorShape;
using crt::CursorState;
using crt::InputEvent;
using crt::kMaxScreenSide;
using crt::ScreenSize;
using detail::kMouseOn;
using detail::kStatusQuery;

namespace {

const std::string kMouseOnAndQuery = std::string(kMouseOn) + std::string(kStatusQuery);

}  // namespace

int TerminalConsole::PairFor(const TerminalStyle& style) {
  const int pair = PairNumber(style.fg, style.bg, colors_);
  if (!pairReady_[static_cast<std::size_t>(pair)]) {
    init_pair(static_cast<short>(pair), static_cast<short>(style.fg), static_cast<short>(style.bg));
    pairReady_[static_cast<std::size_t>(pair)] = true;
  }
  return pair;
}

void TerminalConsole::Draw() {
  const int rows = std::min(LINES, kMaxScreenSide);
  const int cols = std::min(COLS, kMaxScreenSide);
  // Only the cells that changed since the last draw are handed to ncurses, a row's changed
  // span at a time; a new size, a new screen or a repaint hands it everything.
  const ScreenSize shown{cols, rows};
  const bool whole = drawnSize_ != shown;
  if (whole) {
    drawn_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), Cell{});
    drawnSize_ = shown;
  }
  std::vector<Cell> wanted(static_cast<std::size_t>(cols));
  // Every glyph is one column wide and printable, so none needs the character handling of a
  // single add.
  std::vector<cchar_t> line(static_cast<std::size_t>(cols));
  const detail::GlyphChoice glyphs(Utf8());
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      wanted[static_cast<std::size_t>(col)] =
          row < imageSize_.rows && col < imageSize_.cols
              ? image_[static_cast<std::size_t>(row) * imageSize_.cols + col]
              : Cell{};
    }
    const auto drawnRow = drawn_.begin() + static_cast<std::ptrdiff_t>(row) * cols;
    int first = 0;
    int end = cols;
    if (!whole) {
      const auto [wantedAt, drawnAt] = std::mismatch(wanted.begin(), wanted.end(), drawnRow);
      if (wantedAt == wanted.end()) continue;
      first = static_cast<int>(wantedAt - wanted.begin());
      while (end > first && wanted[static_cast<std::size_t>(end) - 1] == drawnRow[end - 1]) --end;
    }
    for (int col = first; col < end; ++col) {
      const Cell cell = wanted[static_cast<std::size_t>(col)];
      const TerminalStyle style = StyleFor(cell.attr, kind_);
      attr_t attrs = A_NORMAL;
      if (style.bold) attrs |= A_BOLD;
      if (style.underline) attrs |= A_UNDERLINE;
      if (style.reverse) attrs |= A_REVERSE;
      if (style.blink) attrs |= A_BLINK;
      const int pair = kind_ == DisplayKind::Mono ? 0 : PairFor(style);
      glyphs.SetCell(line[static_cast<std::size_t>(col - first)], style.invisible ? ' ' : cell.ch,
                     attrs, static_cast<short>(pair));
    }
    mvwadd_wchnstr(stdscr, row, first, line.data(), end - first);
    std::copy(wanted.begin() + first, wanted.begin() + end, drawnRow + first);
  }
  const bool visible =
      cursor_.shape != CursorShape::Hidden && cursor_.col <= cols && cursor_.row <= rows;
  curs_set(visible ? 1 : 0);
  // A hidden cursor is left where the last change was drawn: moving it costs bytes every update.
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) {
    wmove(stdscr, std::clamp(cursor_.row, 1, rows) - 1, std::clamp(cursor_.col, 1, cols) - 1);
  }
}

void TerminalConsole::ForgetDrawn() {
  drawn_.clear();
  drawnSize_ = ScreenSize{0, 0};
}

void TerminalConsole::Update() {
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::Present(const std::vector<Cell>& cells, ScreenSize size, CursorState cursor) {
  if (cells.size() != static_cast<std::size_t>(size.cols) * size.rows) return;
  image_ = cells;
  imageSize_ = size;
  cursor_ = cursor;
  const bool taking = taken_ == nullptr;
  if (taking) Take();
  if (suspended_) return;
  // The first frame and the switch to mouse reports go out together, with the status query
  // whose answer shows whether the terminal answers one at all.
  const bool asking = taking && *mouse_;
  if (asking) {
    ++statusOutstanding_;
    statusAskedAt_ = std::chrono::steady_clock::now();
  }
  const OutputBatch batch(*taken_->batcher, asking ? kMouseOnAndQuery : std::string_view{});
  Draw();
  Update();
}

void TerminalConsole::Repaint() {
  if (taken_ == nullptr || suspended_) return;
  // Whatever another program wrote over the screen goes: the terminal is cleared and given
  // every cell again.
  clearok(curscr, TRUE);
  ForgetDrawn();
  const OutputBatch batch(*taken_->batcher);
  Draw();
  Update();
}

void TerminalConsole::ResizeNow() {
  const std::optional<ScreenSize> size = TtySize();
  if (!size) return;
  if (taken_ != nullptr && !suspended_) {
    resize_term(size->rows, size->cols);
    // The whole image again at the new size: no remains of the old layout.
    clearok(curscr, TRUE);
    ForgetDrawn();
    const OutputBatch batch(*taken_->batcher);
    Draw();
    Update();
  }
  QueueResize(*size);
}

void TerminalConsole::QueueResize(ScreenSize size) {
  InputEvent event;
  event.kind = InputEvent::Kind::Resize;
  event.size = size;
  events_.push_back(event);
}

}  // namespace lanrover::terminal
