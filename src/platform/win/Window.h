#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crt/Cell.h"
#include "platform/crt/ColorSet.h"
#include "platform/crt/Crt.h"
#include "platform/win/Commands.h"
#include "platform/win/Frame.h"
#include "platform/win/WindowOptions.h"

namespace lanrover::win {

class Toolkit;

// A window's interior corners in screen coordinates.
struct WindowRect {
  int x1 = 1, y1 = 1, x2 = 0, y2 = 0;
};

// Where a window goes on a screen of `cols` x `rows`, when the screen changes size.
using WindowPlacement = std::function<WindowRect(int cols, int rows)>;

// A rectangular window on the text screen. Coordinates given to InitCustom are the interior's,
// 1-based screen columns and rows; the frame, when wBordered is set, lies one cell outside on
// every side. A window keeps its interior cells while it is not shown, so that it can be erased,
// brought to the front or moved and then drawn again as it was. A drawn window joins the
// toolkit's window stack; Erase, Done and the destructor take it out and put back the screen
// under it (with wSaveContents). Nothing is ever written outside the screen: a window whose
// frame would leave it fails with a RawError() and is never drawn.
class RawWindow {
 public:
  explicit RawWindow(Toolkit& toolkit);
  virtual ~RawWindow();
  RawWindow(const RawWindow&) = delete;
  RawWindow& operator=(const RawWindow&) = delete;

  // False (and a RawError()) when the window does not fit the screen.
  bool InitCustom(int x1, int y1, int x2, int y2, const crt::ColorSet& colors,
                  std::uint32_t options);
  // Erases the window when shown and forgets frame, headers and regions.
  void Done();

  void Draw();
  void Erase();
  // Fills the interior with blanks in the Text attribute.
  void Clear();
  // Brings the window to the front of the stack (drawing it when it is not shown).
  void Select();

  // Non-zero after a failure; stays until the next InitCustom.
  WindowError RawError() const { return error_; }
  bool IsActive() const { return shown_; }
  bool IsInitialised() const { return initialised_; }

  int Width() const { return x2_ - x1_ + 1; }
  int Height() const { return y2_ - y1_ + 1; }
  // Interior corners in screen coordinates.
  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  bool Bordered() const { return (options_ & wBordered) != 0; }
  std::uint32_t Options() const { return options_; }

  // Window-relative writes (row and column 1 are the interior's top-left), cut at the interior.
  void wFastWrite(std::string_view text, crt::Position at, crt::Attr attr);
  void wFastCenter(std::string_view text, int row, crt::Attr attr);

  // Frame decoration; each takes effect at once when the window is shown.
  void SetFrameType(const FrameArray& frame);
  // The header stands in the top edge in the Header pair; one wider than the edge is an error.
  void AddHeader(std::string_view text, HeaderPos pos);
  // Text in the top edge starting `dx` columns right of the top-left corner.
  void AddCustomHeader(std::string_view text, int dx, crt::Attr color, crt::Attr mono);
  void AddShadow(ShadowPos pos, ShadowDraw draw);
  // A rectangle of frame cells anchored at a frame position: its top-left cell is the anchor's
  // cell moved by dx, dy. It follows the anchor when the window moves or is resized.
  void AddHotRegion(HotCode code, FramePos anchor, int dx = 0, int dy = 0, int width = 1,
                    int height = 1);
  // The whole top edge.
  void AddHotBar(HotCode code);
  // A scroll bar in the right edge (the only edge supported: frRR) for values min..max: arrows
  // in the first and last interior rows, the track between, the slider in the Slider pair.
  void AddScrollBar(FramePos edge, long min, long max, const crt::ColorSet& colors);
  void SetScrollBarValue(long value);

  // How the window is laid out again when the screen changes size (the toolkit does it, see
  // Toolkit::FollowScreenSize). Without a placement it keeps its size and place, moved up and
  // left as far as it takes to stay on the screen.
  void SetPlacement(WindowPlacement placement) { placement_ = std::move(placement); }
  // The interior the window takes on a screen of `cols` x `rows`.
  WindowRect PlacementFor(int cols, int rows) const;
  // True when a frame around `rect` (when bordered) lies on a screen of `cols` x `rows`.
  bool FitsOn(const WindowRect& rect, int cols, int rows) const;

  // Opens the window from its centre outwards in stages, `stageDelayMs` apart (0 switches off).
  void EnableExplosions(int stageDelayMs) { explodeDelay_ = stageDelayMs; }

  // The hot region at a screen cell (regions before hot bars), hsNone when there is none.
  HotCode HotCodeAt(int col, int row) const;

  // Where a press on the scroll bar fell.
  struct ScrollHit {
    enum class Kind { None, Up, Down, Track } kind = Kind::None;
    long value = 0;  // for Track: the value the cell stands for
  };
  ScrollHit ScrollBarHit(int col, int row) const;

  // Moves the window by dx, dy, kept so that its frame stays on the screen. Moves when shown.
  void MoveWindow(int dx, int dy);
  // Grows or shrinks the interior by dw, dh, kept between the size limits and the screen.
  void ResizeWindow(int dw, int dh);
  void SetSizeLimits(int minWidth, int minHeight);

  crt::Attr ColorMono(crt::Attr color, crt::Attr mono) const;
  // The Text pair: blanks of the interior and plain text in it.
  crt::Attr TextAttr() const;
  const crt::ColorSet& Colors() const { return colors_; }
  Toolkit& Kit() { return toolkit_; }

 protected:
  void SetError(WindowError code) { error_ = code; }
  // Paints what the owner keeps itself (pick list lines, dialog fields) after the interior has
  // been put on the screen by Draw, a move or a resize.
  virtual void DrawContents() {}
  // The window has been given a new interior size by a change of the screen's size, and is about
  // to be shown again.
  virtual void Relaid() {}

 private:
  friend class Toolkit;

  struct CustomHeader {
    std::string text;
    int dx = 0;
    crt::Attr color = 0, mono = 0;
  };
  struct HotRegion {
    HotCode code = hsNone;
    FramePos anchor = frTL;
    int dx = 0, dy = 0, width = 1, height = 1;
  };
  struct ScrollBar {
    long min = 1, max = 1, value = 1;
    crt::Attr barColor = 0, barMono = 0, sliderColor = 0, sliderMono = 0;
  };

  // Outer box: the frame when bordered, else the interior.
  int Left() const { return Bordered() ? x1_ - 1 : x1_; }
  int Top() const { return Bordered() ? y1_ - 1 : y1_; }
  int Right() const { return Bordered() ? x2_ + 1 : x2_; }
  int Bottom() const { return Bordered() ? y2_ + 1 : y2_; }
  bool Fits(int x1, int y1, int x2, int y2) const;
  void AnchorCell(FramePos anchor, int& col, int& row) const;

  // Puts the window on the screen and into the stack, and takes it off again keeping its
  // interior; the toolkit calls these in stack order.
  bool Show(bool explode);
  void Hide(bool restore);
  // Takes the interior PlacementFor gives on the screen as it is now, keeping the cells that
  // still fit; the window is not shown.
  void PlaceAgain();
  // A stored interior of `width` x `height`: the cells that fit kept, the rest blank.
  void KeepInterior(int width, int height);
  // Where a write to an interior cell goes when windows above cover it.
  RawWindow* CoveringWindow(int col, int row);
  // Whether a window above this one covers any screen cell of the row from fromCol to toCol.
  bool CoveredAlong(int fromCol, int toCol, int row);
  void PutInteriorCell(int col, int row, crt::Cell cell);
  void Explode();
  void PaintFrame();
  void PaintScrollBar();
  void PaintShadow();
  void PaintInterior();
  // Takes the interior from the screen into interior_ (the inverse of PaintInterior).
  void StoreInterior();
  void PaintBox(int left, int top, int right, int bottom);
  crt::Crt& Screen();

  Toolkit& toolkit_;
  int x1_ = 1, y1_ = 1, x2_ = 0, y2_ = 0;
  crt::ColorSet colors_{};
  std::uint32_t options_ = 0;
  WindowError error_ = WindowError::None;
  bool initialised_ = false;
  bool shown_ = false;
  bool stored_ = false;  // interior_ holds the window's cells
  std::vector<crt::Cell> interior_;
  crt::SavedCells under_;
  FrameArray frame_ = DefaultFrame;
  std::string header_;
  std::vector<CustomHeader> customHeaders_;
  bool shadow_ = false;
  std::vector<HotRegion> hotRegions_;
  std::vector<HotCode> hotBars_;
  std::optional<ScrollBar> scroll_;
  int explodeDelay_ = 0;
  int minWidth_ = 1, minHeight_ = 1;
  WindowPlacement placement_;
};

// A window of the toolkit's window stack: Select brings it to the front over the others.
class StackWindow : public RawWindow {
 public:
  using RawWindow::RawWindow;
};

}  // namespace lanrover::win
