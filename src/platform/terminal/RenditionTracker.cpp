/*
 * Holds back the reset at the end of a terminal update and drops it when the next update makes it
 * needless. Pass cuts the reset off and remembers in pending_ that it is owed; the following
 * update either overrides the old rendition before drawing, or gets the reset put back in front.
 * Flush hands out one still owed. Both decisions read the bytes through Next and Sgr.
 */
#include "platform/terminal/RenditionTracker.h"

#include <cstddef>
#include <vector>

namespace lanrover::terminal {

namespace {

constexpr char kEsc = '\x1B';

// One control sequence or one other byte of the output.
struct Piece {
  enum class Kind { Csi, Charset, Other, Text } kind = Kind::Text;
  char final = 0;            // of a CSI
  bool privateMode = false;  // CSI ? ...
  std::vector<int> params;   // of a CSI, an empty parameter as 0
  char charset = 0;          // of ESC ( x
};

// The piece at bytes[at], moving at past it.
Piece Next(std::string_view bytes, std::size_t& at) {
  Piece piece;
  const char c = bytes[at++];
  if (c != kEsc) {
    piece.kind = (c == '\r' || c == '\n' || c == '\b') ? Piece::Kind::Other : Piece::Kind::Text;
    return piece;
  }
  if (at < bytes.size() && bytes[at] == '(') {
    piece.kind = Piece::Kind::Charset;
    piece.charset = at + 1 < bytes.size() ? bytes[at + 1] : 0;
    at += 2;
    return piece;
  }
  if (at >= bytes.size() || bytes[at] != '[') {
    piece.kind = Piece::Kind::Text;  // not understood: counts as drawing
    return piece;
  }
  ++at;
  piece.kind = Piece::Kind::Csi;
  if (at < bytes.size() && bytes[at] == '?') {
    piece.privateMode = true;
    ++at;
  }
  int value = 0;
  bool any = false;
  while (at < bytes.size()) {
    const char d = bytes[at++];
    if (d >= '0' && d <= '9') {
      value = value * 10 + (d - '0');
      any = true;
    } else if (d == ';' || d == ':') {
      piece.params.push_back(value);
      value = 0;
      any = false;
    } else {
      // ESC [ m has no digits but means parameter 0, so a 0 is stored for it; ESC [ H gets no
      // parameters. An unfinished sequence never gets here and leaves final at 0.
      if (any || !piece.params.empty() || d == 'm') piece.params.push_back(value);
      piece.final = d;
      break;
    }
  }
  return piece;
}

bool IsMotion(char final) {
  return final == 'H' || final == 'f' || final == 'A' || final == 'B' || final == 'C' ||
         final == 'D' || final == 'G' || final == 'd' || final == 'E' || final == 'F';
}

// Walks the parameters of an SGR; `each` gets a parameter and the colour it names, if any:
// 1 foreground, 2 background, 0 neither.
template <typename Each>
void Sgr(const std::vector<int>& params, Each each) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int p = params[i];
    if (p == 38 || p == 48) {
      // Skips the colour's own numbers, which would otherwise read as attributes: in 38;5;1 the 1
      // is not bold, and in 48;2;0;0;0 the zeros are not resets.
      const std::size_t skip = i + 1 < params.size() && params[i + 1] == 2 ? 4 : 2;
      each(p, p == 38 ? 1 : 2);
      i += skip;
    } else if ((p >= 30 && p <= 37) || p == 39 || (p >= 90 && p <= 97)) {
      each(p, 1);
    } else if ((p >= 40 && p <= 47) || p == 49 || (p >= 100 && p <= 107)) {
      each(p, 2);
    } else {
      each(p, 0);
    }
  }
}

}  // namespace

// True once a parameter 0, or both a foreground and a background, comes before anything is drawn;
// the two may come in separate sequences. 31 and then 44 will do, 31 followed by a letter will
// not.
bool SetsColoursFirst(std::string_view bytes) {
  bool fg = false;
  bool bg = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const Piece piece = Next(bytes, at);
    switch (piece.kind) {
      case Piece::Kind::Other:
        continue;
      case Piece::Kind::Charset:
        if (piece.charset != 'B') return false;
        continue;
      case Piece::Kind::Text:
        return false;
      case Piece::Kind::Csi:
        if (piece.privateMode || IsMotion(piece.final)) continue;
        // Another sequence, such as an erase, may show the current background, so it counts as
        // drawing.
        if (piece.final != 'm') return false;
        bool reset = false;
        Sgr(piece.params, [&](int p, int colour) {
          if (p == 0) reset = true;
          if (colour == 1) fg = true;
          if (colour == 2) bg = true;
        });
        if (reset || (fg && bg)) return true;
        continue;
    }
  }
  return false;
}

bool EndsWithColoursAlone(std::string_view bytes) {
  bool coloursAlone = true;
  for (std::size_t at = 0; at < bytes.size();) {
    const Piece piece = Next(bytes, at);
    if (piece.kind == Piece::Kind::Charset) coloursAlone = coloursAlone && piece.charset == 'B';
    if (piece.kind != Piece::Kind::Csi || piece.privateMode || piece.final != 'm') continue;
    Sgr(piece.params, [&](int p, int colour) {
      if (p == 0) {
        coloursAlone = true;
      } else if (colour == 0) {
        // Codes that turn an attribute off, such as 22, land here too: only a 0 makes the answer
        // true again.
        coloursAlone = false;
      }
    });
  }
  return coloursAlone;
}

std::string RenditionTracker::Pass(std::string update) {
  if (reset_.empty()) return update;
  if (pending_ && !update.empty()) {
    pending_ = false;
    if (!SetsColoursFirst(update)) update.insert(0, reset_);
  }
  if (update.size() >= reset_.size() &&
      update.compare(update.size() - reset_.size(), reset_.size(), reset_) == 0) {
    const std::string_view drawn(update.data(), update.size() - reset_.size());
    // Held back only if colours are all there is to clear: a next update that merely sets both
    // colours would leave bold or underline on.
    if (EndsWithColoursAlone(drawn)) {
      update.resize(drawn.size());
      pending_ = true;
    }
  }
  return update;
}

// A second call gives nothing. The view points into reset_ and is valid only as long as that
// string is.
std::string_view RenditionTracker::Flush() noexcept {
  if (!pending_) return {};
  pending_ = false;
  return reset_;
}

}  // namespace lanrover::terminal
