#include "platform/terminal/ScreenWriter.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/crt/Cp437.h"
#include "platform/crt/NarrowGlyphs.h"

namespace lanrover::terminal {

using crt::Cell;
using crt::CursorShape;
using crt::CursorState;
using crt::ScreenSize;

namespace {

// White on black: the terminal's own colours, as the first colour pair is.
constexpr int kDefaultFg = 7;
constexpr int kDefaultBg = 0;
// A run of blanks this long or longer goes out as one erase: fewer bytes than the blanks.
constexpr int kFewestErased = 6;

// A row of cells is compared as its bytes: a cell has no padding.
static_assert(std::has_unique_object_representations_v<Cell>);

}  // namespace

ScreenWriter::ScreenWriter(const TerminalControls& controls, DisplayKind kind, bool utf8)
    : controls_(controls), kind_(kind), utf8_(utf8) {}

void ScreenWriter::ForgetDrawn() {
  drawn_.clear();
  drawnSize_ = ScreenSize{0, 0};
}

void ScreenWriter::Clear() {
  // The normal rendition first: a screen cleared in colours would keep them.
  out_ += controls_.normal;
  if (kind_ != DisplayKind::Mono) out_ += controls_.originalColors;
  rendition_ = Rendition{};
  fg_ = -1;
  bg_ = -1;
  if (!controls_.exitLineDrawing.empty()) out_ += controls_.exitLineDrawing;
  out_ += controls_.clearScreen;
  // clear leaves the cursor at the top left corner; without it the place is not known.
  row_ = controls_.clearScreen.empty() ? std::nullopt : std::optional(0);
  col_ = row_;
  cursorShown_.reset();
}

void ScreenWriter::MoveTo(int row, int col) {
  if (row_ == row && col_ == col) return;
  // Along the row (past an erase) a move right is shorter than an address.
  if (row_ == row && col_ && col > *col_ && !controls_.cursorRight.empty()) {
    controls_.AppendRight(out_, col - *col_);
  } else {
    controls_.AppendMoveTo(out_, row, col);
  }
  row_ = row;
  col_ = col;
}

void ScreenWriter::SetColors(int fg, int bg) {
  if (fg == kDefaultFg && bg == kDefaultBg && !controls_.originalColors.empty()) {
    if (fg_ != -1 || bg_ != -1) out_ += controls_.originalColors;
    fg_ = -1;
    bg_ = -1;
    return;
  }
  // Each colour's sequence is made the first time it is sent: a screen uses a few of them.
  const auto colour = [](std::optional<std::string>& made, auto make) -> const std::string& {
    if (!made) made = make();
    return *made;
  };
  if (fg_ != fg) {
    out_ += colour(foregrounds_[static_cast<std::size_t>(fg)],
                   [&] { return controls_.Foreground(fg); });
  }
  if (bg_ != bg) {
    out_ += colour(backgrounds_[static_cast<std::size_t>(bg)],
                   [&] { return controls_.Background(bg); });
  }
  fg_ = fg;
  bg_ = bg;
}

void ScreenWriter::SetRendition(const Rendition& wanted) {
  if (rendition_ == wanted) return;
  const TerminalStyle& style = wanted.style;
  // Attributes go off only all at once, and the colours with them on some terminals.
  if (!rendition_ || (rendition_->style.bold && !style.bold) ||
      (rendition_->style.underline && !style.underline) ||
      (rendition_->style.reverse && !style.reverse) || (rendition_->style.blink && !style.blink)) {
    const bool lineDrawing = rendition_ && rendition_->lineDrawing;
    out_ += controls_.normal;
    Rendition normal;
    // A terminal whose normal rendition leaves the line-drawing set keeps to it otherwise.
    normal.lineDrawing =
        lineDrawing && (controls_.exitLineDrawing.empty() ||
                        controls_.normal.find(controls_.exitLineDrawing) == std::string::npos);
    rendition_ = normal;
    fg_.reset();
    bg_.reset();
  }
  if (style.bold && !rendition_->style.bold) out_ += controls_.bold;
  if (style.underline && !rendition_->style.underline) out_ += controls_.underline;
  if (style.reverse && !rendition_->style.reverse) out_ += controls_.reverse;
  if (style.blink && !rendition_->style.blink) out_ += controls_.blink;
  if (kind_ != DisplayKind::Mono) SetColors(style.fg, style.bg);
  if (wanted.lineDrawing != rendition_->lineDrawing) {
    out_ += wanted.lineDrawing ? controls_.enterLineDrawing : controls_.exitLineDrawing;
  }
  rendition_ = wanted;
}

ScreenWriter::Rendition ScreenWriter::RenditionOf(Cell& cell, char& glyph) const {
  Rendition rendition;
  std::optional<TerminalStyle>& style = styles_[cell.attr];
  if (!style) style = StyleFor(cell.attr, kind_);
  rendition.style = *style;
  if (rendition.style.invisible) {
    cell.ch = ' ';
    rendition.style.invisible = false;
  }
  if (!utf8_) {
    // Lines and blocks in the terminal's line-drawing set where it has the letter; the nearest
    // ASCII otherwise.
    const crt::NarrowGlyph narrow = crt::Cp437Narrow(cell.ch);
    const char drawn = narrow.lineDrawing != 0 && !controls_.enterLineDrawing.empty()
                           ? controls_.LineDrawing(narrow.lineDrawing)
                           : '\0';
    rendition.lineDrawing = drawn != '\0';
    glyph = rendition.lineDrawing ? drawn : narrow.ascii;
  }
  return rendition;
}

void ScreenWriter::Put(Cell cell, int count) {
  char glyph = ' ';
  SetRendition(RenditionOf(cell, glyph));
  if (utf8_) {
    // The run in one piece: the buffer grows once, the glyph goes in once, and what is in is
    // copied after itself until the run is full.
    const std::size_t at = out_.size();
    crt::AppendGlyphUtf8(out_, cell.ch);
    const std::size_t glyphBytes = out_.size() - at;
    const std::size_t total = glyphBytes * static_cast<std::size_t>(count);
    out_.resize(at + total);
    char* run = out_.data() + at;
    for (std::size_t filled = glyphBytes; filled < total; filled *= 2) {
      std::memcpy(run + filled, run, std::min(filled, total - filled));
    }
  } else {
    out_.append(static_cast<std::size_t>(count), glyph);
  }
  *col_ += count;
}

int ScreenWriter::ErasableBlanks(const Cell& blank, int changed) const {
  if (changed < kFewestErased || controls_.eraseChars.empty()) return 0;
  Cell shown = blank;
  char glyph = ' ';
  const Rendition rendition = RenditionOf(shown, glyph);
  const TerminalStyle& style = rendition.style;
  // An erase leaves blanks in the background colour (where the terminal erases in colour) and
  // nothing else: no attribute, no other character set.
  if (shown.ch != ' ' || rendition.lineDrawing || style.bold || style.underline || style.reverse ||
      style.blink) {
    return 0;
  }
  const bool ownBackground =
      kind_ == DisplayKind::Mono || (style.fg == kDefaultFg && style.bg == kDefaultBg);
  if (!ownBackground && !controls_.eraseInColor) return 0;
  return changed;
}

void ScreenWriter::Draw(const std::vector<Cell>& image, ScreenSize imageSize, ScreenSize shown,
                        CursorState cursor) {
  const int rows = std::min(shown.rows, crt::kMaxScreenSide);
  const int cols = std::min(shown.cols, crt::kMaxScreenSide);
  const bool whole = drawnSize_ != ScreenSize{cols, rows};
  if (whole) {
    drawn_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), Cell{});
    drawnSize_ = ScreenSize{cols, rows};
    Clear();
  }
  // The bottom right cell of a terminal that wraps at once would scroll the screen: it is left.
  const bool lastCellScrolls = controls_.autoMargins && !controls_.lateWrap;
  for (int row = 0; row < rows; ++row) {
    Cell* drawnRow = drawn_.data() + static_cast<std::ptrdiff_t>(row) * cols;
    // The image's cells of this row; the shown screen past the image is blank.
    const int known = row < imageSize.rows ? std::min(cols, imageSize.cols) : 0;
    const Cell* wantedRow =
        known > 0 ? image.data() + static_cast<std::ptrdiff_t>(row) * imageSize.cols : nullptr;
    const auto wantedAt = [&](int col) { return col < known ? wantedRow[col] : Cell{}; };
    // An update changes a few rows: the others are passed over in one comparison each.
    if (!whole && known == cols &&
        std::memcmp(wantedRow, drawnRow, sizeof(Cell) * static_cast<std::size_t>(cols)) == 0) {
      continue;
    }
    for (int col = 0; col < cols; ++col) {
      const Cell wanted = wantedAt(col);
      if (!whole && wanted == drawnRow[col]) continue;
      if (lastCellScrolls && row == rows - 1 && col == cols - 1) continue;
      // The same cell changed in the cells that follow: one erase may send them all when they
      // are blanks; else they go out together, in one rendition.
      int same = 1;
      while (col + same < cols && wantedAt(col + same) == wanted &&
             (whole || drawnRow[col + same] != wanted)) {
        ++same;
      }
      if (const int erased = ErasableBlanks(wanted, same); erased > 0) {
        MoveTo(row, col);
        char glyph = ' ';
        Cell blank = wanted;
        SetRendition(RenditionOf(blank, glyph));
        controls_.AppendErase(out_, erased);
        std::fill(drawnRow + col, drawnRow + col + erased, wanted);
        // The cursor stays where the erase began.
        col += erased - 1;
        continue;
      }
      if (lastCellScrolls && row == rows - 1 && col + same == cols) --same;
      MoveTo(row, col);
      Put(wanted, same);
      std::fill(drawnRow + col, drawnRow + col + same, wanted);
      col += same - 1;
      // At the last column the cursor waits to wrap, or has wrapped: its place is not known.
      if (*col_ >= cols) {
        row_.reset();
        col_.reset();
      }
    }
  }
  const bool visible =
      cursor.shape != CursorShape::Hidden && cursor.col <= cols && cursor.row <= rows;
  if (cursorShown_ != visible) {
    out_ += visible ? controls_.showCursor : controls_.hideCursor;
    cursorShown_ = visible;
  }
  // A hidden cursor is left where the last change was drawn: moving it costs bytes every update.
  if (visible) MoveTo(std::clamp(cursor.row, 1, rows) - 1, std::clamp(cursor.col, 1, cols) - 1);
}

}  // namespace lanrover::terminal
