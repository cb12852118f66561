#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/crt/Cp437.h"
#include "platform/crt/NarrowGlyphs.h"
#include "platform/terminal/TerminalConsole.h"
#include "platform/terminal/TerminalControls.h"
#include "platform/terminal/TerminalStyle.h"
#include "support/PseudoTerminal.h"
#include "support/SavedEnvironment.h"
#include "support/TerminalScreenModel.h"

namespace lanrover::terminal {
namespace {

using crt::Cell;
using crt::CursorShape;
using crt::ScreenSize;
using testsupport::PseudoTerminal;
using testsupport::TerminalScreenModel;

constexpr ScreenSize kSize{80, 25};

// One kind of terminal the updates are tried on.
struct Display {
  const char* term;
  const char* locale;
  bool noColor;
  DisplayKind kind;
};

const Display kDisplays[] = {
    {"xterm-256color", "C.UTF-8", false, DisplayKind::Color16},
    {"xterm", "C.UTF-8", false, DisplayKind::Color8},
    {"xterm-256color", "C.UTF-8", true, DisplayKind::Mono},
    {"xterm-256color", "C", false, DisplayKind::Color16},
    {"screen", "C", false, DisplayKind::Color8},
};

// One display for the scope of a test: its settings, its terminal, the console on it and the
// model of what the terminal shows.
class DisplayRun {
 public:
  explicit DisplayRun(const Display& display) : display_(display) {
    setenv("LC_ALL", display.locale, 1);
    if (display.noColor) {
      setenv("NO_COLOR", "1", 1);
    } else {
      unsetenv("NO_COLOR");
    }
    console_.emplace(TerminalOptions{pty_.SlaveFd(), pty_.SlaveFd(), display.term});
  }
  ~DisplayRun() {
    console_.reset();
    saved_.Restore();
    std::setlocale(LC_CTYPE, "");
  }
  DisplayRun(const DisplayRun&) = delete;
  DisplayRun& operator=(const DisplayRun&) = delete;

  std::string Name() const {
    return std::string(display_.term) + " " + display_.locale +
           (display_.noColor ? " NO_COLOR" : "");
  }
  TerminalConsole& Console() { return *console_; }
  TerminalScreenModel& Model() { return model_; }
  // What the console sent since the last look, fed to the model.
  void Look() { model_.Feed(pty_.Take()); }

 private:
  const Display& display_;
  testsupport::SavedEnvironment saved_{"LC_ALL", "NO_COLOR"};
  PseudoTerminal pty_{kSize};
  std::optional<TerminalConsole> console_;
  TerminalScreenModel model_{kSize};
};

// What the terminal must show for a cell of the image on the display, in the model's terms: a
// line or block the terminal has no line-drawing character for is shown as its ASCII stand-in.
TerminalScreenModel::Cell Expected(Cell cell, const Display& display,
                                   const TerminalControls& controls) {
  TerminalStyle style = StyleFor(cell.attr, display.kind);
  if (style.invisible) cell.ch = ' ';
  TerminalScreenModel::Cell shown;
  if (std::string(display.locale) == "C") {
    const crt::NarrowGlyph narrow = crt::Cp437Narrow(cell.ch);
    shown.lineDrawing = narrow.lineDrawing != 0 && controls.LineDrawing(narrow.lineDrawing) != 0;
    shown.glyph = static_cast<char32_t>(shown.lineDrawing ? narrow.lineDrawing : narrow.ascii);
  } else {
    shown.glyph = crt::Cp437Glyph(cell.ch);
  }
  // White on black is the terminal's own pair.
  const bool ownPair = style.fg == 7 && style.bg == 0;
  shown.rendition.fg = display.kind == DisplayKind::Mono || ownPair ? -1 : style.fg;
  shown.rendition.bg = display.kind == DisplayKind::Mono || ownPair ? -1 : style.bg;
  shown.rendition.bold = style.bold;
  shown.rendition.underline = style.underline;
  shown.rendition.blink = style.blink;
  shown.rendition.reverse = style.reverse;
  return shown;
}

// The cells where the model differs from the image, as "row,col" (from 1) with what it shows.
std::string Differences(const TerminalScreenModel& model, const std::vector<Cell>& image,
                        const Display& display) {
  const TerminalControls controls = TerminalControls::Load(display.term);
  std::string differences;
  for (int row = 0; row < kSize.rows; ++row) {
    for (int col = 0; col < kSize.cols; ++col) {
      const TerminalScreenModel::Cell wanted =
          Expected(image[static_cast<std::size_t>(row) * kSize.cols + col], display, controls);
      TerminalScreenModel::Cell shown = model.At(row, col);
      // A blank shows no foreground: an erase that made it need not have set one.
      if (shown.glyph == U' ' && !shown.rendition.underline && !shown.rendition.reverse) {
        shown.rendition.fg = wanted.rendition.fg;
      }
      if (shown.glyph != wanted.glyph || shown.lineDrawing != wanted.lineDrawing ||
          shown.rendition != wanted.rendition) {
        differences += std::to_string(row + 1) + "," + std::to_string(col + 1) + " ";
      }
    }
  }
  return differences;
}

// Images that change by runs: each step rewrites a few runs of cells with random bytes and
// attributes or with one blank, some of them with what the cells held already.
class ImageStream {
 public:
  explicit ImageStream(unsigned seed) : random_(seed), image_(kSize.cols * kSize.rows) {}

  const std::vector<Cell>& Image() const { return image_; }
  void Step() {
    std::uniform_int_distribution<int> runs(1, 6);
    std::uniform_int_distribution<int> place(0, static_cast<int>(image_.size()) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int run = runs(random_); run > 0; --run) {
      const int start = place(random_);
      const int end = std::min(start + length(random_), static_cast<int>(image_.size()));
      const int kind = byte(random_);
      // Some runs keep what they held, some become one blank (which may go out as an erase).
      if (kind < 32) continue;
      const Cell blank{' ', static_cast<crt::Attr>(byte(random_))};
      for (int at = start; at < end; ++at) {
        image_[static_cast<std::size_t>(at)] = kind < 96
                                                   ? blank
                                                   : Cell{static_cast<std::uint8_t>(byte(random_)),
                                                          static_cast<crt::Attr>(byte(random_))};
      }
    }
  }

 private:
  std::mt19937 random_;
  std::vector<Cell> image_;
};

// An update sends the cells that changed and no other: a cell the terminal shows already is
// never sent again, and every changed one is.
TEST(TerminalUpdate, AnUpdateWritesOnlyTheChangedCells) {
  for (const Display& display : kDisplays) {
    DisplayRun run(display);
    SCOPED_TRACE(run.Name());
    TerminalConsole& console = run.Console();
    TerminalScreenModel& model = run.Model();
    ImageStream images(7);
    console.Present(images.Image(), kSize, {1, 1, CursorShape::Hidden});
    run.Look();
    for (int step = 0; step < 12; ++step) {
      const std::vector<Cell> before = images.Image();
      images.Step();
      model.ForgetWrites();
      console.Present(images.Image(), kSize, {1, 1, CursorShape::Hidden});
      run.Look();
      std::string resent;
      for (std::size_t i = 0; i < before.size(); ++i) {
        const int writes =
            model.At(static_cast<int>(i) / kSize.cols, static_cast<int>(i) % kSize.cols).writes;
        const bool changed = before[i] != images.Image()[i];
        if (writes != (changed ? 1 : 0)) {
          resent += std::to_string(i / kSize.cols + 1) + "," + std::to_string(i % kSize.cols + 1) +
                    "x" + std::to_string(writes) + " ";
        }
      }
      EXPECT_EQ(resent, "") << "step " << step << ": cells written a wrong number of times";
    }
    EXPECT_EQ(model.Faults(), "");
  }
}

// However the updates come, the terminal holds exactly the last image, on every kind of
// display: its glyphs, line-drawing set and renditions.
TEST(TerminalUpdate, AStreamOfUpdatesLeavesTheTerminalHoldingTheLastImage) {
  for (const Display& display : kDisplays) {
    DisplayRun run(display);
    SCOPED_TRACE(run.Name());
    ImageStream images(11);
    for (int step = 0; step < 60; ++step) {
      images.Step();
      // The cursor shown now and then, so that its moves are part of the stream.
      const CursorShape shape = step % 5 == 0 ? CursorShape::Normal : CursorShape::Hidden;
      run.Console().Present(images.Image(), kSize, {1 + step % 80, 1 + step % 25, shape});
      if (step % 7 == 0) run.Look();
    }
    run.Look();
    EXPECT_EQ(Differences(run.Model(), images.Image(), display), "");
    EXPECT_EQ(run.Model().Faults(), "");
  }
}

// A repaint (Ctrl+L) sends every cell again, whatever the terminal was thought to show, and
// leaves the image.
TEST(TerminalUpdate, ARepaintSendsEveryCell) {
  const Display& display = kDisplays[0];
  DisplayRun run(display);
  TerminalConsole& console = run.Console();
  TerminalScreenModel& model = run.Model();
  ImageStream images(3);
  images.Step();
  console.Present(images.Image(), kSize, {1, 1, CursorShape::Hidden});
  run.Look();
  model.ForgetWrites();
  console.Repaint();
  run.Look();
  int unsent = 0;
  for (int row = 0; row < kSize.rows; ++row) {
    for (int col = 0; col < kSize.cols; ++col) unsent += model.At(row, col).writes == 0 ? 1 : 0;
  }
  EXPECT_EQ(unsent, 0);
  EXPECT_EQ(Differences(model, images.Image(), display), "");
}

}  // namespace
}  // namespace lanrover::terminal
