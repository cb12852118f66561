/*
 * Saves the shown screen when the program asks for input, before the headless console supplies the
 * event.
 */
#include "support/SnapshotConsole.h"

#include <cstddef>

namespace lanrover::testsupport {

crt::Cell SnapshotConsole::Image::At(int col, int row) const {
  // Cells lie row by row, counted from 1: on 80 columns, column 3 of row 2 is index 82.
  return cells.at(static_cast<std::size_t>((row - 1) * size.cols + (col - 1)));
}

std::string SnapshotConsole::Image::Text(int row, int col1, int col2) const {
  std::string text;
  for (int col = col1; col <= col2; ++col) text.push_back(static_cast<char>(At(col, row).ch));
  return text;
}

std::vector<crt::Attr> SnapshotConsole::Image::Attrs(int row, int col1, int col2) const {
  std::vector<crt::Attr> attrs;
  for (int col = col1; col <= col2; ++col) attrs.push_back(At(col, row).attr);
  return attrs;
}

std::optional<crt::InputEvent> SnapshotConsole::NextEvent(std::chrono::milliseconds wait) {
  // Compared with the last image alone, so a screen that comes back later is kept again.
  if (!Shown().empty() && (images.empty() || images.back().cells != Shown())) {
    images.push_back({Shown(), ShownSize()});
  }
  return HeadlessConsole::NextEvent(wait);
}

}  // namespace lanrover::testsupport
