#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/crt/ConsoleDevice.h"
#include "platform/terminal/TerminalControls.h"
#include "platform/terminal/TerminalStyle.h"

namespace lanrover::terminal {

// Turns images into the bytes that bring the terminal from what it shows to the image: only
// the runs of cells that changed since the last update, in the terminal's own sequences from
// its terminfo entry. It keeps what the terminal shows, cell for cell, and where its cursor
// and rendition stand; the bytes collect in one buffer that the caller sends in one write.
class ScreenWriter {
 public:
  ScreenWriter(const TerminalControls& controls, DisplayKind kind, bool utf8);

  // Appends the update to the buffer. Cells outside the image are blank; `shown` is the
  // terminal's size (at most kMaxScreenSide a side).
  void Draw(const std::vector<crt::Cell>& image, crt::ScreenSize imageSize, crt::ScreenSize shown,
            crt::CursorState cursor);
  // The next Draw clears the terminal and sends every cell: what it shows is no longer known.
  void ForgetDrawn();
  // Appends raw bytes (mode switches) to the buffer.
  void Append(std::string_view bytes) { out_.append(bytes); }
  // The bytes collected so far; the caller sends them and empties it.
  std::string& Pending() { return out_; }

 private:
  // What one cell is sent as: its rendition and the byte or bytes of its glyph.
  struct Rendition {
    TerminalStyle style;
    bool lineDrawing = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
  };
  void Clear();
  void MoveTo(int row, int col);
  void SetRendition(const Rendition& wanted);
  void SetColors(int fg, int bg);
  // What `cell` is sent as; `glyph` its character where the locale is not UTF-8.
  Rendition RenditionOf(crt::Cell& cell, char& glyph) const;
  // Sends `count` cells alike at the cursor, along one row.
  void Put(crt::Cell cell, int count);
  // How many of the changed cells from `col` on are blanks in colours alone that one erase can
  // send (0 when the terminal cannot erase them so); at most `changed`.
  int ErasableBlanks(const crt::Cell& blank, int changed) const;

  const TerminalControls& controls_;
  DisplayKind kind_;
  bool utf8_;
  // Each attribute's rendition on this display, worked out the first time it is drawn (a screen
  // uses a few of them).
  mutable std::array<std::optional<TerminalStyle>, 256> styles_;
  std::array<std::optional<std::string>, 16> foregrounds_;
  std::array<std::optional<std::string>, 8> backgrounds_;
  std::vector<crt::Cell> drawn_;
  crt::ScreenSize drawnSize_{0, 0};
  // Where the terminal's cursor and rendition stand; none when not known.
  std::optional<int> row_;
  std::optional<int> col_;
  std::optional<Rendition> rendition_;
  // The colours set, -1 for the terminal's own, none when not known.
  std::optional<int> fg_;
  std::optional<int> bg_;
  std::optional<bool> cursorShown_;
  std::string out_;
};

}  // namespace lanrover::terminal
