/*
 * Draws framed text windows that overlap on one screen, and keeps what each covers and contains.
 * Show saves the cells beneath the window in under_, paints shadow, frame and interior, and joins
 * the toolkit's stack; Hide reads the interior back into interior_, restores under_ and leaves the
 * stack. Both work on the front window, so callers first take off the windows above it and put
 * them back afterwards. Moving and resizing hide the window, change its coordinates and show it
 * again. Text can be written at any time: it goes to the screen, to interior_ while hidden, or to
 * the saved cells of a covering window.
 */
#include "platform/win/Window.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/Toolkit.h"

namespace lanrover::win {

namespace {

constexpr std::uint8_t kScrollUpArrow = 0x1E;
constexpr std::uint8_t kScrollDownArrow = 0x1F;
constexpr std::uint8_t kScrollTrack = 0xB1;
constexpr std::uint8_t kScrollSlider = 0xFE;

}  // namespace

RawWindow::RawWindow(Toolkit& toolkit) : toolkit_(toolkit) {}

RawWindow::~RawWindow() {
  Done();
}

crt::Crt& RawWindow::Screen() {
  return toolkit_.Screen();
}

crt::Attr RawWindow::ColorMono(crt::Attr color, crt::Attr mono) const {
  return toolkit_.Screen().ColorMono(color, mono);
}

crt::Attr RawWindow::TextAttr() const {
  return ColorMono(colors_.TextColor, colors_.TextMono);
}

bool RawWindow::Fits(int x1, int y1, int x2, int y2) const {
  const crt::Crt& screen = toolkit_.Screen();
  return FitsOn({x1, y1, x2, y2}, screen.ScreenWidth(), screen.ScreenHeight());
}

// The rectangle is the interior, so a border needs one more cell on each side: on 80 columns a
// bordered window may span columns 2 to 79. The shadow is not counted.
bool RawWindow::FitsOn(const WindowRect& rect, int cols, int rows) const {
  if (rect.x1 > rect.x2 || rect.y1 > rect.y2) return false;
  const int margin = Bordered() ? 1 : 0;
  return rect.x1 - margin >= 1 && rect.y1 - margin >= 1 && rect.x2 + margin <= cols &&
         rect.y2 + margin <= rows;
}

// Without a placement function the window keeps its size and moves left or up only as far as it
// must. A bordered window 30 wide at column 45 goes to column 30 on a 60-column screen, with its
// border in column 60. A window too large for the screen stays at the top left margin, and FitsOn
// then refuses it.
WindowRect RawWindow::PlacementFor(int cols, int rows) const {
  if (placement_) return placement_(cols, rows);
  const int margin = Bordered() ? 1 : 0;
  const int x1 = std::max(1 + margin, std::min(x1_, cols - margin - Width() + 1));
  const int y1 = std::max(1 + margin, std::min(y1_, rows - margin - Height() + 1));
  return {x1, y1, x1 + Width() - 1, y1 + Height() - 1};
}

// Copies the part common to both sizes and fills the rest with blanks. It must run before the
// coordinates change, since Width() and Height() still have to describe the old layout of
// interior_.
void RawWindow::KeepInterior(int width, int height) {
  std::vector<crt::Cell> resized(static_cast<std::size_t>(width) * height,
                                 crt::Cell{' ', TextAttr()});
  for (int row = 0; row < std::min(height, Height()); ++row) {
    for (int col = 0; col < std::min(width, Width()); ++col) {
      resized[static_cast<std::size_t>(row) * width + col] =
          interior_[static_cast<std::size_t>(row) * Width() + col];
    }
  }
  interior_ = std::move(resized);
}

// For a hidden window only: it changes the coordinates without touching the screen. Relaid comes
// last, so that a derived class sees the new size before the window is shown.
void RawWindow::PlaceAgain() {
  const crt::Crt& screen = toolkit_.Screen();
  const WindowRect rect = PlacementFor(screen.ScreenWidth(), screen.ScreenHeight());
  const int width = rect.x2 - rect.x1 + 1;
  const int height = rect.y2 - rect.y1 + 1;
  if (width != Width() || height != Height()) KeepInterior(width, height);
  x1_ = rect.x1;
  y1_ = rect.y1;
  x2_ = rect.x2;
  y2_ = rect.y2;
  Relaid();
}

bool RawWindow::InitCustom(int x1, int y1, int x2, int y2, const crt::ColorSet& colors,
                           std::uint32_t options) {
  // Takes down any earlier window first, while the old coordinates and saved cells still belong
  // together.
  Done();
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  colors_ = colors;
  options_ = options;
  explodeDelay_ = toolkit_.ExplosionDelay();
  // On failure initialised_ stays false, so Draw and Select do nothing until a later call
  // succeeds.
  if (!Fits(x1, y1, x2, y2)) {
    error_ = WindowError::WinCoordsBad;
    return false;
  }
  error_ = WindowError::None;
  interior_.assign(static_cast<std::size_t>(Width()) * Height(), crt::Cell{' ', TextAttr()});
  initialised_ = true;
  return true;
}

void RawWindow::Done() {
  // Must come first: hiding a shown window still needs interior_ and under_, which are emptied
  // below.
  Erase();
  initialised_ = false;
  stored_ = false;
  interior_.clear();
  under_ = {};
  frame_ = DefaultFrame;
  header_.clear();
  customHeaders_.clear();
  shadow_ = false;
  hotRegions_.clear();
  hotBars_.clear();
  scroll_.reset();
  placement_ = nullptr;
  minWidth_ = 1;
  minHeight_ = 1;
}

void RawWindow::Draw() {
  if (!initialised_ || error_ != WindowError::None) return;
  if (shown_) {
    // Already on the screen: bring the frame and the owner's contents up to date.
    if (toolkit_.CurrentWindow() == this) {
      PaintFrame();
      DrawContents();
    } else {
      // Behind other windows, a redraw also brings the window to the front; Select ends in Show,
      // which paints frame and contents.
      Select();
    }
    return;
  }
  Show(explodeDelay_ > 0);
}

bool RawWindow::Show(bool explode) {
  // The saved area has to include the shadow, two columns to the right and one row below, or Hide
  // would leave it on the screen.
  const int right = Right() + (shadow_ ? 2 : 0);
  const int bottom = Bottom() + (shadow_ ? 1 : 0);
  if (!Screen().SaveWindow(Left(), Top(), right, bottom, under_)) {
    error_ = WindowError::NoMemory;
    return false;
  }
  // False on the first showing, and after an Erase without wStoreContents; otherwise the interior
  // kept by Hide or by writes made while hidden is painted again.
  if (!stored_) {
    if ((options_ & wClear) != 0) {
      std::fill(interior_.begin(), interior_.end(), crt::Cell{' ', TextAttr()});
    } else {
      // Not cleared: the interior starts as whatever the screen shows there.
      StoreInterior();
    }
    stored_ = true;
  }
  if (explode) Explode();
  PaintShadow();
  PaintFrame();
  PaintInterior();
  // Set before DrawContents, so that the owner's writes go to the screen and not to interior_.
  shown_ = true;
  toolkit_.Push(*this);
  DrawContents();
  return true;
}

// The window must be the front one: the interior is read from the screen, and cells of a window
// above would be stored as its own.
void RawWindow::Hide(bool restore) {
  StoreInterior();
  stored_ = true;
  if (restore) Screen().RestoreWindow(under_);
  shown_ = false;
  toolkit_.Remove(*this);
}

void RawWindow::Erase() {
  if (!shown_) return;
  const std::vector<RawWindow*> above = toolkit_.Unstack(*this);
  // Without wSaveContents the window's cells stay on the screen, though it is no longer on the
  // stack.
  Hide((options_ & wSaveContents) != 0);
  if ((options_ & wStoreContents) == 0) stored_ = false;
  toolkit_.Restack(above);
}

void RawWindow::Select() {
  if (!initialised_ || error_ != WindowError::None) return;
  if (!shown_) {
    Show(explodeDelay_ > 0);
    return;
  }
  if (toolkit_.CurrentWindow() == this) return;
  // Hides the windows above, then this one, and shows it last. From the stack A, B, C, selecting A
  // gives B, C, A.
  const std::vector<RawWindow*> above = toolkit_.Unstack(*this);
  Hide(true);
  toolkit_.Restack(above);
  Show(false);
}

void RawWindow::Clear() {
  const std::string blanks(static_cast<std::size_t>(std::max(Width(), 0)), ' ');
  const crt::Attr attr = TextAttr();
  // Goes through wFastWrite, so it also clears a window that is hidden or partly covered.
  for (int row = 1; row <= Height(); ++row) wFastWrite(blanks, {1, row}, attr);
}

// Searches upwards from this window and returns the first cover. The lowest one matters, because
// its under_ holds this window's cell; a higher one has saved a cell of the windows below it. The
// saved area includes border and shadow, so a cell under a shadow counts as covered.
RawWindow* RawWindow::CoveringWindow(int col, int row) {
  const std::vector<RawWindow*>& stack = toolkit_.WindowStack();
  const auto self = std::find(stack.begin(), stack.end(), this);
  if (self == stack.end()) return nullptr;
  for (auto it = self + 1; it != stack.end(); ++it) {
    const crt::SavedCells& under = (*it)->under_;
    if (col >= under.x1 && col <= under.x2 && row >= under.y1 && row <= under.y2) return *it;
  }
  return nullptr;
}

bool RawWindow::CoveredAlong(int fromCol, int toCol, int row) {
  const std::vector<RawWindow*>& stack = toolkit_.WindowStack();
  const auto self = std::find(stack.begin(), stack.end(), this);
  if (self == stack.end()) return false;
  return std::any_of(self + 1, stack.end(), [&](const RawWindow* above) {
    const crt::SavedCells& under = above->under_;
    // Two spans overlap when each starts no later than the other ends: columns 10 to 20 meet a
    // window saved from 20 to 30 in one column, and that is enough.
    return toCol >= under.x1 && fromCol <= under.x2 && row >= under.y1 && row <= under.y2;
  });
}

void RawWindow::PutInteriorCell(int col, int row, crt::Cell cell) {
  if (!shown_) {
    interior_[static_cast<std::size_t>(row - 1) * Width() + (col - 1)] = cell;
    // Marks the interior as valid, or the next Show would replace this cell with blanks or with
    // the screen's contents.
    stored_ = true;
    return;
  }
  const int screenCol = x1_ + col - 1;
  const int screenRow = y1_ + row - 1;
  // A covered cell is kept where the covering window will put it back from.
  if (RawWindow* cover = CoveringWindow(screenCol, screenRow)) {
    crt::SavedCells& under = cover->under_;
    const int width = under.x2 - under.x1 + 1;
    // The saved cells lie row by row, counted from the top left corner of the covering window's
    // saved area and not of this window.
    under.cells[static_cast<std::size_t>(screenRow - under.y1) * width + (screenCol - under.x1)] =
        cell;
    return;
  }
  Screen().PutCell(screenCol, screenRow, cell);
}

void RawWindow::wFastWrite(std::string_view text, crt::Position at, crt::Attr attr) {
  const auto [col, row] = at;
  if (!initialised_ || row < 1 || row > Height()) return;
  // Clips the text to the interior. "ABCDE" at column -1 leaves columns 1 to 3 and writes "CDE",
  // since the index below is c - col. Empty text gives last < first and writes nothing.
  const long first = std::max<long>(col, 1);
  const long last = std::min<long>(static_cast<long>(col) + static_cast<long>(text.size()) - 1,
                                   static_cast<long>(Width()));
  if (first > last) return;
  const int screenRow = y1_ + row - 1;
  // Shown and covered by no window above along the text: straight onto the screen, without a
  // look at the windows for each cell.
  const bool open = shown_ && !CoveredAlong(x1_ + static_cast<int>(first) - 1,
                                            x1_ + static_cast<int>(last) - 1, screenRow);
  for (long c = first; c <= last; ++c) {
    const crt::Cell cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(c - col)]), attr};
    if (open) {
      Screen().PutCell(x1_ + static_cast<int>(c) - 1, screenRow, cell);
    } else {
      PutInteriorCell(static_cast<int>(c), row, cell);
    }
  }
}

void RawWindow::wFastCenter(std::string_view text, int row, crt::Attr attr) {
  wFastWrite(text, {crt::CenteredColumn(text.size(), Width()), row}, attr);
}

void RawWindow::SetFrameType(const FrameArray& frame) {
  frame_ = frame;
  if (shown_) PaintFrame();
}

void RawWindow::AddHeader(std::string_view text, HeaderPos) {
  // A header has to fit between the corners. On failure error_ stays set, and Draw and Select
  // return at once while it is.
  if (!Bordered() || static_cast<long>(text.size()) > Width()) {
    error_ = WindowError::FrameBad;
    return;
  }
  header_ = std::string(text);
  if (shown_) PaintFrame();
}

// dx counts from the left corner, so the text may cover the corners too: on an interior of 20
// columns, 5 characters fit with dx up to 17.
void RawWindow::AddCustomHeader(std::string_view text, int dx, crt::Attr color, crt::Attr mono) {
  if (!Bordered() || dx < 0 ||
      static_cast<long>(dx) + static_cast<long>(text.size()) > static_cast<long>(Width()) + 2) {
    error_ = WindowError::FrameBad;
    return;
  }
  customHeaders_.push_back({std::string(text), dx, color, mono});
  if (shown_) PaintFrame();
}

void RawWindow::AddShadow(ShadowPos, ShadowDraw) {
  if (!shown_) {
    shadow_ = true;
    return;
  }
  // The shadow widens the area saved under the window: a shown window is put up afresh, in its
  // place in the stack.
  const std::vector<RawWindow*> above = toolkit_.Unstack(*this);
  // Hidden with the old saved area and shown with the new one; setting shadow_ earlier would
  // change nothing here, but Show must see it.
  Hide(true);
  shadow_ = true;
  Show(false);
  toolkit_.Restack(above);
}

void RawWindow::AddHotRegion(HotCode code, FramePos anchor, int dx, int dy, int width, int height) {
  // A region can reach no further than a frame on the largest screen.
  constexpr int kSpan = 512;
  if (width < 1 || height < 1 || width > kSpan || height > kSpan || std::abs(dx) > kSpan ||
      std::abs(dy) > kSpan) {
    error_ = WindowError::FrameBad;
    return;
  }
  // Stored relative to a frame position and worked out at each press, so the region follows the
  // window when it moves or changes size.
  hotRegions_.push_back({code, anchor, dx, dy, width, height});
}

void RawWindow::AddHotBar(HotCode code) {
  if (!Bordered()) {
    error_ = WindowError::FrameBad;
    return;
  }
  hotBars_.push_back(code);
}

void RawWindow::AddScrollBar(FramePos edge, long min, long max, const crt::ColorSet& colors) {
  if (!Bordered() || edge != frRR) {
    error_ = WindowError::FrameBad;
    return;
  }
  ScrollBar bar;
  bar.min = min;
  // Keeps max from falling below min, which std::clamp needs and which keeps the range from being
  // negative.
  bar.max = std::max(min, max);
  bar.value = min;
  bar.barColor = colors.ScrollBarColor;
  bar.barMono = colors.ScrollBarMono;
  bar.sliderColor = colors.SliderColor;
  bar.sliderMono = colors.SliderMono;
  scroll_ = bar;
  if (shown_) PaintScrollBar();
}

void RawWindow::SetScrollBarValue(long value) {
  if (!scroll_) return;
  scroll_->value = std::clamp(value, scroll_->min, scroll_->max);
  if (shown_) PaintScrollBar();
}

// The edge positions start at the first interior cell, past the corner: frTT is column x1_ on the
// top border, frRR is row y1_ on the right one.
void RawWindow::AnchorCell(FramePos anchor, int& col, int& row) const {
  switch (anchor) {
    case frTL:
      col = Left(), row = Top();
      return;
    case frBL:
      col = Left(), row = Bottom();
      return;
    case frTR:
      col = Right(), row = Top();
      return;
    case frBR:
      col = Right(), row = Bottom();
      return;
    case frTT:
      col = x1_, row = Top();
      return;
    case frBB:
      col = x1_, row = Bottom();
      return;
    case frLL:
      col = Left(), row = y1_;
      return;
    case frRR:
      col = Right(), row = y1_;
      return;
  }
}

// Takes screen coordinates. Regions are tried in the order they were added and before the hot bar,
// so a region on the top border wins over the bar there.
HotCode RawWindow::HotCodeAt(int col, int row) const {
  if (!initialised_) return hsNone;
  for (const HotRegion& region : hotRegions_) {
    int left = 0, top = 0;
    AnchorCell(region.anchor, left, top);
    left += region.dx;
    top += region.dy;
    if (col >= left && col < left + region.width && row >= top && row < top + region.height) {
      return region.code;
    }
  }
  if (Bordered() && row == Top() && col >= Left() && col <= Right() && !hotBars_.empty()) {
    return hotBars_.front();
  }
  return hsNone;
}

RawWindow::ScrollHit RawWindow::ScrollBarHit(int col, int row) const {
  ScrollHit hit;
  // The bar stands on the right border beside the interior rows, so the corners do not belong to
  // it.
  if (!initialised_ || !scroll_ || col != Right() || row < y1_ || row > y2_) return hit;
  const int height = Height();
  if (height >= 2 && row == y1_) {
    hit.kind = ScrollHit::Kind::Up;
  } else if (height >= 2 && row == y2_) {
    hit.kind = ScrollHit::Kind::Down;
  } else if (height >= 3) {
    const long track = height - 2;
    const long pos = row - y1_ - 1;
    const long range = scroll_->max - scroll_->min;
    hit.kind = ScrollHit::Kind::Track;
    // Rounded up, so that the slider drawn for the value stands on the cell pressed.
    hit.value = track <= 1 ? scroll_->min : scroll_->min + (pos * range + track - 2) / (track - 1);
    hit.value = std::clamp(hit.value, scroll_->min, scroll_->max);
  }
  return hit;
}

void RawWindow::MoveWindow(int dx, int dy) {
  if (!initialised_) return;
  const crt::Crt& screen = toolkit_.Screen();
  // Limits the step so that the border stays on the screen: with the right border in column 70 of
  // 80, a step of 15 becomes 10.
  dx = std::clamp(dx, 1 - Left(), screen.ScreenWidth() - Right());
  dy = std::clamp(dy, 1 - Top(), screen.ScreenHeight() - Bottom());
  if (dx == 0 && dy == 0) return;
  const bool wasShown = shown_;
  if (wasShown) {
    // Hide needs the front window, and it must run before the coordinates change, because it reads
    // the interior and restores the saved cells at the old place.
    Select();
    Hide(true);
  }
  x1_ += dx;
  x2_ += dx;
  y1_ += dy;
  y2_ += dy;
  if (wasShown) Show(false);
}

void RawWindow::SetSizeLimits(int minWidth, int minHeight) {
  minWidth_ = std::max(1, minWidth);
  minHeight_ = std::max(1, minHeight);
}

void RawWindow::ResizeWindow(int dw, int dh) {
  if (!initialised_) return;
  const crt::Crt& screen = toolkit_.Screen();
  const int margin = Bordered() ? 1 : 0;
  // The top left corner stays put, so the room is what lies to its right: a bordered window at
  // column 50 of 80 can be 30 wide.
  const int maxWidth = screen.ScreenWidth() - margin - x1_ + 1;
  const int maxHeight = screen.ScreenHeight() - margin - y1_ + 1;
  const auto width = static_cast<int>(std::clamp(static_cast<long>(Width()) + dw,
                                                 static_cast<long>(std::min(minWidth_, maxWidth)),
                                                 static_cast<long>(maxWidth)));
  const auto height = static_cast<int>(
      std::clamp(static_cast<long>(Height()) + dh,
                 static_cast<long>(std::min(minHeight_, maxHeight)), static_cast<long>(maxHeight)));
  if (width == Width() && height == Height()) return;
  const bool wasShown = shown_;
  if (wasShown) {
    Select();
    Hide(true);
  }
  // After Hide, which has just filled interior_ from the screen, and before x2_ and y2_ change the
  // width it is read with.
  KeepInterior(width, height);
  x2_ = x1_ + width - 1;
  y2_ = y1_ + height - 1;
  if (wasShown) Show(false);
}

void RawWindow::PaintBox(int left, int top, int right, int bottom) {
  const crt::Attr frameAttr = ColorMono(colors_.FrameColor, colors_.FrameMono);
  const crt::Attr textAttr = TextAttr();
  crt::Crt& screen = Screen();
  // A box less than two cells wide or high has no room for opposite borders and is painted as
  // blanks.
  const bool framed = Bordered() && right > left && bottom > top;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      crt::Cell cell{' ', textAttr};
      if (framed && (row == top || row == bottom || col == left || col == right)) {
        FramePos pos = frLL;
        if (row == top) {
          pos = col == left ? frTL : col == right ? frTR : frTT;
        } else if (row == bottom) {
          pos = col == left ? frBL : col == right ? frBR : frBB;
        } else {
          pos = col == left ? frLL : frRR;
        }
        cell = crt::Cell{frame_[pos], frameAttr};
      }
      screen.PutCell(col, row, cell);
    }
  }
}

void RawWindow::Explode() {
  const int fullWidth = Right() - Left() + 1;
  const int fullHeight = Bottom() - Top() + 1;
  // The larger side sets the number of stages: 25 rows by 80 columns give max(12, 13) = 13.
  const int stages = std::max({1, fullHeight / 2, fullWidth / 6});
  // Stops before the full size, which Show paints itself. Each box is centred in the final
  // rectangle and covers the one before, so nothing outside the area already saved in under_ is
  // touched.
  for (int stage = 1; stage < stages; ++stage) {
    const int width = std::max(Bordered() ? 2 : 1, fullWidth * stage / stages);
    const int height = std::max(Bordered() ? 2 : 1, fullHeight * stage / stages);
    const int left = Left() + (fullWidth - width) / 2;
    const int top = Top() + (fullHeight - height) / 2;
    PaintBox(left, top, left + width - 1, top + height - 1);
    Screen().Delay(static_cast<unsigned>(explodeDelay_));
  }
}

void RawWindow::PaintShadow() {
  if (!shadow_) return;
  const crt::Attr attr = ColorMono(colors_.ShadowColor, colors_.ShadowMono);
  crt::Crt& screen = Screen();
  // Changes only the attribute, so the text under the shadow stays readable. Show must have saved
  // the original cells by then.
  auto shade = [&](int col, int row) {
    crt::Cell cell = screen.CellAt(col, row);
    cell.attr = attr;
    screen.PutCell(col, row, cell);
  };
  for (int row = Top() + 1; row <= Bottom() + 1; ++row) {
    shade(Right() + 1, row);
    shade(Right() + 2, row);
  }
  // Starts two columns in, to set the shadow off from the window; the corner at the right was
  // shaded by the loop above.
  for (int col = Left() + 2; col <= Right(); ++col) shade(col, Bottom() + 1);
}

void RawWindow::PaintFrame() {
  if (!Bordered()) return;
  crt::Crt& screen = Screen();
  const crt::Attr frameAttr = ColorMono(colors_.FrameColor, colors_.FrameMono);
  const int left = Left(), top = Top(), right = Right(), bottom = Bottom();
  screen.PutCell(left, top, {frame_[frTL], frameAttr});
  screen.PutCell(left, bottom, {frame_[frBL], frameAttr});
  screen.PutCell(right, top, {frame_[frTR], frameAttr});
  screen.PutCell(right, bottom, {frame_[frBR], frameAttr});
  for (int col = x1_; col <= x2_; ++col) {
    screen.PutCell(col, top, {frame_[frTT], frameAttr});
    screen.PutCell(col, bottom, {frame_[frBB], frameAttr});
  }
  for (int row = y1_; row <= y2_; ++row) {
    screen.PutCell(left, row, {frame_[frLL], frameAttr});
    screen.PutCell(right, row, {frame_[frRR], frameAttr});
  }
  // The headers go on after the border, which would otherwise overwrite them, and the custom ones
  // after the centred one, so they win where they overlap.
  if (!header_.empty()) {
    const int length = static_cast<int>(header_.size());
    const int col = x1_ + (Width() - length) / 2;
    screen.FastWrite(header_, {col, top}, ColorMono(colors_.HeaderColor, colors_.HeaderMono));
  }
  for (const CustomHeader& custom : customHeaders_) {
    screen.FastWrite(custom.text, {left + custom.dx, top}, ColorMono(custom.color, custom.mono));
  }
  // Last, because the loop over the rows has just drawn plain border where the bar stands.
  PaintScrollBar();
}

void RawWindow::PaintScrollBar() {
  if (!scroll_ || !Bordered()) return;
  crt::Crt& screen = Screen();
  const int col = Right();
  const crt::Attr barAttr = ColorMono(scroll_->barColor, scroll_->barMono);
  const crt::Attr sliderAttr = ColorMono(scroll_->sliderColor, scroll_->sliderMono);
  const int height = Height();
  // One row has no room for arrows, so the slider alone is shown.
  if (height == 1) {
    screen.PutCell(col, y1_, {kScrollSlider, sliderAttr});
    return;
  }
  screen.PutCell(col, y1_, {kScrollUpArrow, barAttr});
  screen.PutCell(col, y2_, {kScrollDownArrow, barAttr});
  const long track = height - 2;
  if (track < 1) return;
  for (int row = y1_ + 1; row < y2_; ++row) screen.PutCell(col, row, {kScrollTrack, barAttr});
  const long range = scroll_->max - scroll_->min;
  // Scales the value to the cells between the arrows. For 1 to 100 on 10 cells, value 100 gives 99
  // * 9 / 99 = 9, the last cell. An empty range puts the slider on the first cell and avoids a
  // division by zero.
  const long pos = range <= 0 ? 0 : (scroll_->value - scroll_->min) * (track - 1) / range;
  screen.PutCell(col, y1_ + 1 + static_cast<int>(pos), {kScrollSlider, sliderAttr});
}

// Reads the screen itself, so it gives this window's text only while nothing lies over the
// interior.
void RawWindow::StoreInterior() {
  for (int row = 0; row < Height(); ++row) {
    for (int col = 0; col < Width(); ++col) {
      interior_[static_cast<std::size_t>(row) * Width() + col] =
          Screen().CellAt(x1_ + col, y1_ + row);
    }
  }
}

// Writes each interior cell, which also removes what the opening stages left there.
void RawWindow::PaintInterior() {
  crt::Crt& screen = Screen();
  for (int row = 0; row < Height(); ++row) {
    for (int col = 0; col < Width(); ++col) {
      screen.PutCell(x1_ + col, y1_ + row,
                     interior_[static_cast<std::size_t>(row) * Width() + col]);
    }
  }
}

}  // namespace lanrover::win
