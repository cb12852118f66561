#pragma once

#include <string_view>
#include <vector>

#include "platform/crt/ConsoleDevice.h"

namespace lanrover::testsupport {

// A small model of an ANSI terminal (the part of xterm's, screen's and the Linux console's
// sequences a full-screen program uses): it takes the bytes a program sent and holds the
// screen they leave, cell by cell, with each cell's rendition and how often it was written.
// What it does not know (a sequence it cannot read) counts as a fault, so that a test sees it.
class TerminalScreenModel {
 public:
  struct Rendition {
    int fg = -1;  // -1: the terminal's own colour
    int bg = -1;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
  };
  struct Cell {
    char32_t glyph = U' ';
    // Shown from the line-drawing set (glyph is then its VT100 letter).
    bool lineDrawing = false;
    Rendition rendition;
    // Printed or erased since the last ForgetWrites.
    int writes = 0;
  };

  explicit TerminalScreenModel(crt::ScreenSize size);

  void Feed(std::string_view bytes);
  // Every cell's write count back to 0.
  void ForgetWrites();
  const Cell& At(int row, int col) const;  // from 0
  crt::ScreenSize Size() const { return size_; }
  // The sequences it could not read, and text that scrolled the screen; empty when none.
  const std::string& Faults() const { return faults_; }

 private:
  void Escape(std::string_view sequence);
  void ControlSequence(std::string_view parameters, char final);
  void SelectRendition(const std::vector<int>& parameters);
  void Print(char32_t glyph);
  void Scroll();

  crt::ScreenSize size_;
  std::vector<Cell> cells_;
  int row_ = 0;
  int col_ = 0;
  bool wrapPending_ = false;
  Rendition rendition_;
  bool g0LineDrawing_ = false;
  bool g1LineDrawing_ = false;
  bool shiftedOut_ = false;
  std::string pending_;
  std::string faults_;
};

}  // namespace lanrover::testsupport
