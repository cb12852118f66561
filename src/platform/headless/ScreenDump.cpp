/*
 * Copies cells of the virtual screen out into strings and attribute lists, where the forms without
 * columns pass the full width to the column forms, and ScreenText joins the rows.
 */
#include "platform/headless/ScreenDump.h"

#include <algorithm>

namespace lanrover::crt {

std::string RowText(const Crt& crt, int row, int col1, int col2) {
  std::string text;
  if (row < 1 || row > crt.ScreenHeight()) return text;
  // Both ends are inclusive and 1-based: on an 80-column screen, columns 70 to 90 give 11 cells,
  // and a col1 beyond col2 gives none.
  for (int col = std::max(col1, 1); col <= std::min(col2, crt.ScreenWidth()); ++col) {
    text.push_back(static_cast<char>(crt.CellAt(col, row).ch));
  }
  return text;
}

std::vector<Attr> RowAttrs(const Crt& crt, int row, int col1, int col2) {
  std::vector<Attr> attrs;
  if (row < 1 || row > crt.ScreenHeight()) return attrs;
  for (int col = std::max(col1, 1); col <= std::min(col2, crt.ScreenWidth()); ++col) {
    attrs.push_back(crt.CellAt(col, row).attr);
  }
  return attrs;
}

std::string RowText(const Crt& crt, int row) {
  return RowText(crt, row, 1, crt.ScreenWidth());
}

std::vector<Attr> RowAttrs(const Crt& crt, int row) {
  return RowAttrs(crt, row, 1, crt.ScreenWidth());
}

std::string ScreenText(const Crt& crt) {
  std::string text;
  for (int row = 1; row <= crt.ScreenHeight(); ++row) {
    text += RowText(crt, row);
    text.push_back('\n');
  }
  return text;
}

}  // namespace lanrover::crt
