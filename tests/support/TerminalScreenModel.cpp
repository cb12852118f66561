/*
 * Turns a stream of terminal output into a grid of cells. Feed cuts the bytes into complete units
 * and passes characters to Print, short escapes to Escape and CSI sequences to ControlSequence,
 * which leaves colours and attributes to SelectRendition. They share the cursor, the current
 * rendition and the character set state, so what a byte does depends on what was fed before it.
 * Input that is not understood is added to faults_ and parsing goes on.
 */
#include "support/TerminalScreenModel.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace lanrover::testsupport {

TerminalScreenModel::TerminalScreenModel(crt::ScreenSize size)
    : size_(size), cells_(static_cast<std::size_t>(size.cols) * size.rows) {}

void TerminalScreenModel::ForgetWrites() {
  for (Cell& cell : cells_) cell.writes = 0;
}

const TerminalScreenModel::Cell& TerminalScreenModel::At(int row, int col) const {
  // Cells lie row by row: with 80 columns, row 2, column 5 is index 165. Nothing is checked, so
  // both numbers must lie on the screen.
  return cells_[static_cast<std::size_t>(row) * size_.cols + col];
}

void TerminalScreenModel::Feed(std::string_view bytes) {
  // A sequence or character split between two feeds waits for the rest.
  pending_.append(bytes);
  std::size_t i = 0;
  const std::string& in = pending_;
  while (i < in.size()) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b == 0x1B) {
      if (i + 1 >= in.size()) break;
      const char next = in[i + 1];
      if (next == '[') {
        // Parameter and intermediate bytes, then the final one.
        const auto final = std::find_if(in.begin() + static_cast<std::ptrdiff_t>(i) + 2, in.end(),
                                        [](char c) { return c < 0x20 || c > 0x3F; });
        if (final == in.end()) break;
        const auto end = static_cast<std::size_t>(final - in.begin());
        // For ESC [ 1;31m this passes "1;31" and the final byte m.
        ControlSequence(std::string_view(in).substr(i + 2, end - i - 2), *final);
        i = end + 1;
        continue;
      }
      if (next == '(' || next == ')') {
        if (i + 2 >= in.size()) break;
        Escape(std::string_view(in).substr(i + 1, 2));
        i += 3;
        continue;
      }
      Escape(std::string_view(in).substr(i + 1, 1));
      i += 2;
      continue;
    }
    if (b == '\r') {
      col_ = 0;
      wrapPending_ = false;
    } else if (b == '\n') {
      // A line feed moves down only; the column stays until a carriage return.
      if (row_ + 1 < size_.rows) {
        ++row_;
      } else {
        Scroll();
      }
      wrapPending_ = false;
    } else if (b == 0x0E || b == 0x0F) {
      // 0x0E selects G1 for the characters that follow, 0x0F selects G0 again.
      shiftedOut_ = b == 0x0E;
    } else if (b == '\a') {
    } else if (b < 0x20 || b == 0x7F) {
      faults_ += "control byte " + std::to_string(b) + "; ";
    } else if (b < 0x80) {
      Print(b);
    } else {
      const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (length == 1) {
        faults_ += "a byte that starts no UTF-8 character; ";
        ++i;
        continue;
      }
      if (i + length > in.size()) break;
      // The mask strips the length marker from the lead byte, and each further byte adds six bits:
      // E2 94 80 starts with 2 and ends as U+2500.
      char32_t code = b & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
      }
      Print(code);
      i += length;
      continue;
    }
    ++i;
  }
  // i is the first byte not used up: the end of the input, or the start of a unit that is still
  // incomplete. Keeping that unit from its first byte lets the next Feed parse it whole.
  pending_.erase(0, i);
}

// These only say what G0 and G1 hold; Feed's shift bytes choose between them. ESC = and ESC > are
// accepted and change nothing.
void TerminalScreenModel::Escape(std::string_view sequence) {
  if (sequence == "(0") {
    g0LineDrawing_ = true;
  } else if (sequence == "(B") {
    g0LineDrawing_ = false;
  } else if (sequence == ")0") {
    g1LineDrawing_ = true;
  } else if (sequence == ")B") {
    g1LineDrawing_ = false;
  } else if (sequence != "=" && sequence != ">") {
    faults_ += "ESC " + std::string(sequence) + "; ";
  }
}

void TerminalScreenModel::ControlSequence(std::string_view parameters, char final) {
  const bool isPrivate = !parameters.empty() && parameters[0] == '?';
  std::vector<int> numbers;
  std::string number;
  for (const char c : isPrivate ? parameters.substr(1) : parameters) {
    if (c == ';') {
      numbers.push_back(number.empty() ? 0 : std::stoi(number));
      number.clear();
    } else if (c >= '0' && c <= '9') {
      number.push_back(c);
    } else {
      faults_ += "CSI " + std::string(parameters) + final + "; ";
      return;
    }
  }
  // The last number has no semicolon after it. An omitted one counts as 0, so a sequence without
  // parameters still yields a single 0, which makes a bare "m" a reset.
  numbers.push_back(number.empty() ? 0 : std::stoi(number));
  // Zero and missing alike give the default, so a bare "H" goes to row 1, column 1.
  const auto at = [&](std::size_t index, int otherwise) {
    return index < numbers.size() && numbers[index] != 0 ? numbers[index] : otherwise;
  };
  // Modes: the screen's contents stay.
  if (final == 'h' || final == 'l') return;
  if (isPrivate) {
    faults_ += "CSI " + std::string(parameters) + final + "; ";
    return;
  }
  switch (final) {
    case 'H':
    case 'f':
      // The sequence counts from 1, the model from 0, and positions off the screen are pulled to
      // its edge: "5;200H" on 80 x 25 gives row_ 4 and col_ 79.
      row_ = std::clamp(at(0, 1), 1, size_.rows) - 1;
      col_ = std::clamp(at(1, 1), 1, size_.cols) - 1;
      wrapPending_ = false;
      return;
    case 'J':
      if (at(0, 0) == 2 || at(0, 0) == 0) {
        // All of it, or from the cursor on.
        const std::size_t from =
            at(0, 0) == 2 ? 0 : static_cast<std::size_t>(row_) * size_.cols + col_;
        for (auto cell = cells_.begin() + static_cast<std::ptrdiff_t>(from); cell != cells_.end();
             ++cell) {
          // A fresh cell would lose its count, so it is carried over. Of the erasing sequences
          // only X adds to the count; J and K leave it as it was.
          const int writes = cell->writes;
          *cell = Cell{};
          cell->rendition.bg = rendition_.bg;
          cell->writes = writes;
        }
        return;
      }
      break;
    case 'K':
      if (at(0, 0) == 0) {
        for (int col = col_; col < size_.cols; ++col) {
          Cell& cell = cells_[static_cast<std::size_t>(row_) * size_.cols + col];
          cell.glyph = U' ';
          cell.lineDrawing = false;
          cell.rendition = Rendition{};
          cell.rendition.bg = rendition_.bg;
        }
        return;
      }
      break;
    case 'X':
      // Erased in the background colour; the cursor stays.
      for (int col = col_; col < std::min(size_.cols, col_ + at(0, 1)); ++col) {
        Cell& cell = cells_[static_cast<std::size_t>(row_) * size_.cols + col];
        cell.glyph = U' ';
        cell.lineDrawing = false;
        cell.rendition = Rendition{};
        cell.rendition.bg = rendition_.bg;
        ++cell.writes;
      }
      return;
    case 'C':
      col_ = std::min(size_.cols - 1, col_ + at(0, 1));
      wrapPending_ = false;
      return;
    case 'm':
      SelectRendition(numbers);
      return;
    case 't':
      return;  // window operations (the title stack)
    case 'n':
      return;  // a status query: the answer goes to the input
    default:
      break;
  }
  faults_ += "CSI " + std::string(parameters) + final + "; ";
}

namespace {

// The renditions set and reset by one number each.
struct Flag {
  int code;
  // A pointer to member lets one table row name the field it switches, so SelectRendition needs no
  // branch for each attribute.
  bool TerminalScreenModel::Rendition::*member;
  bool on;
};
constexpr Flag kFlags[] = {
    {1, &TerminalScreenModel::Rendition::bold, true},
    {4, &TerminalScreenModel::Rendition::underline, true},
    {5, &TerminalScreenModel::Rendition::blink, true},
    {7, &TerminalScreenModel::Rendition::reverse, true},
    {22, &TerminalScreenModel::Rendition::bold, false},
    {24, &TerminalScreenModel::Rendition::underline, false},
    {25, &TerminalScreenModel::Rendition::blink, false},
    {27, &TerminalScreenModel::Rendition::reverse, false},
};

}  // namespace

void TerminalScreenModel::SelectRendition(const std::vector<int>& parameters) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int p = parameters[i];
    // Numbers apply from left to right, so "0;1" ends bold while "1;0" ends plain.
    if (p == 0) {
      rendition_ = Rendition{};
    } else if (const auto flag = std::find_if(std::begin(kFlags), std::end(kFlags),
                                              [p](const Flag& f) { return f.code == p; });
               flag != std::end(kFlags)) {
      rendition_.*(flag->member) = flag->on;
    } else if (p >= 30 && p <= 37) {
      rendition_.fg = p - 30;
    } else if (p == 39) {
      rendition_.fg = -1;
    } else if (p >= 40 && p <= 47) {
      rendition_.bg = p - 40;
    } else if (p == 49) {
      rendition_.bg = -1;
    } else if (p >= 90 && p <= 97) {
      // The bright colours follow the eight normal ones: 91 gives 9.
      rendition_.fg = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      rendition_.bg = p - 100 + 8;
    } else if ((p == 38 || p == 48) && i + 2 < parameters.size() && parameters[i + 1] == 5) {
      (p == 38 ? rendition_.fg : rendition_.bg) = parameters[i + 2];
      // Steps over the 5 and the colour number of a form such as "38;5;208"; read on their own,
      // the 5 would switch blinking on.
      i += 2;
    } else {
      faults_ += "SGR " + std::to_string(p) + "; ";
    }
  }
}

void TerminalScreenModel::Scroll() {
  faults_ += "the screen scrolled; ";
  // The top row is rotated to the bottom and then blanked; the other cells move up with their
  // write counts. The cursor is left to the caller, which keeps it on the last row.
  std::rotate(cells_.begin(), cells_.begin() + size_.cols, cells_.end());
  std::fill(cells_.end() - size_.cols, cells_.end(), Cell{});
}

void TerminalScreenModel::Print(char32_t glyph) {
  // The wrap put off by the previous character happens now, before this one is placed.
  if (wrapPending_) {
    col_ = 0;
    if (row_ + 1 < size_.rows) {
      ++row_;
    } else {
      Scroll();
    }
    wrapPending_ = false;
  }
  Cell& cell = cells_[static_cast<std::size_t>(row_) * size_.cols + col_];
  cell.glyph = glyph;
  // The set is noted in the cell, so a later change of character set does not alter what is
  // already shown.
  cell.lineDrawing = shiftedOut_ ? g1LineDrawing_ : g0LineDrawing_;
  cell.rendition = rendition_;
  ++cell.writes;
  if (col_ + 1 < size_.cols) {
    ++col_;
  } else {
    // After the last column the cursor stays there until another character comes. Filling the
    // bottom right corner therefore does not scroll, and a carriage return or cursor move first
    // cancels the wrap.
    wrapPending_ = true;
  }
}

}  // namespace lanrover::testsupport
