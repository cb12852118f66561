#include "platform/crt/KeyDecoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/crt/Cp437.h"
#include "platform/crt/Keys.h"

namespace lanrover::crt {

namespace {

constexpr char kEsc = '\x1B';
// A control sequence longer than this is not one a terminal sends for a key or the mouse.
constexpr std::size_t kMaxSequence = 32;

enum class Modifier { None, Shift, Alt, Ctrl };

// The xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl).
Modifier ModifierFrom(int param) {
  // Parameter 5 leaves bits 4, Ctrl; 6 leaves 5, Shift with Ctrl, and Ctrl wins because it is
  // tested first. A missing parameter is 0 and counts as no modifier.
  const int bits = param - 1;
  if (bits <= 0) return Modifier::None;
  if (bits & 4) return Modifier::Ctrl;
  if (bits & 2) return Modifier::Alt;
  return Modifier::Shift;
}

// The scan code goes in the high byte and 0 in the low one, which is what tells ReadKey that a
// scan code follows: 48h becomes 4800h.
KeyWord Extended(std::uint8_t scan) {
  return static_cast<KeyWord>(scan << 8);
}

// Scan codes of a cursor key: plain, Ctrl, Alt.
struct CursorScans {
  std::uint8_t plain, ctrl, alt;
};

std::optional<CursorScans> CursorKey(char final) {
  switch (final) {
    case 'A':
      return CursorScans{0x48, 0x8D, 0x98};
    case 'B':
      return CursorScans{0x50, 0x91, 0xA0};
    case 'C':
      return CursorScans{0x4D, 0x74, 0x9D};
    case 'D':
      return CursorScans{0x4B, 0x73, 0x9B};
    case 'H':
      return CursorScans{0x47, 0x77, 0x97};
    case 'F':
      return CursorScans{0x4F, 0x75, 0x9F};
    default:
      return std::nullopt;
  }
}

// Shift gives the plain word. Nothing comes back for a final byte that names no cursor key, and
// callers use that to drop the sequence.
std::optional<KeyWord> CursorWord(char final, Modifier mod) {
  const auto scans = CursorKey(final);
  if (!scans) return std::nullopt;
  switch (mod) {
    case Modifier::Ctrl:
      return Extended(scans->ctrl);
    case Modifier::Alt:
      return Extended(scans->alt);
    case Modifier::None:
    case Modifier::Shift:
      break;
  }
  return Extended(scans->plain);
}

// Function key n (1..12) with a modifier.
std::optional<KeyWord> FunctionWord(int n, Modifier mod) {
  if (n < 1 || n > 12) return std::nullopt;
  // The first ten keys lie in one run per modifier: Shift+F1 is 0x53 + 1 = 54h and Shift+F10 is
  // 5Dh, just before Ctrl+F1 at 5Eh. F11 and F12 have pairs of their own further up, handled
  // below.
  if (n <= 10) {
    switch (mod) {
      case Modifier::None:
        return FunctionKey(n);
      case Modifier::Shift:
        return Extended(static_cast<std::uint8_t>(0x53 + n));
      case Modifier::Ctrl:
        return Extended(static_cast<std::uint8_t>(0x5D + n));
      case Modifier::Alt:
        return Extended(static_cast<std::uint8_t>(0x67 + n));
    }
  }
  const int i = n - 11;
  switch (mod) {
    case Modifier::None:
      return Extended(static_cast<std::uint8_t>(0x85 + i));
    case Modifier::Shift:
      return Extended(static_cast<std::uint8_t>(0x87 + i));
    case Modifier::Ctrl:
      return Extended(static_cast<std::uint8_t>(0x89 + i));
    case Modifier::Alt:
      return Extended(static_cast<std::uint8_t>(0x8B + i));
  }
  return std::nullopt;
}

// Keys of the form CSI n ~ (with an optional ;modifier).
std::optional<KeyWord> TildeWord(int n, Modifier mod) {
  // The four editing keys below have only a plain and a Ctrl form, so Shift and Alt give the plain
  // word.
  const bool ctrl = mod == Modifier::Ctrl;
  switch (n) {
    case 1:
    case 7:
      return CursorWord('H', mod);
    case 4:
    case 8:
      return CursorWord('F', mod);
    case 2:
      return Extended(ctrl ? 0x92 : 0x52);
    case 3:
      return Extended(ctrl ? 0x93 : 0x53);
    case 5:
      return Extended(ctrl ? 0x84 : 0x49);
    case 6:
      return Extended(ctrl ? 0x76 : 0x51);
    // The numbers skip 16 and 22, hence the three offsets: 15 is F5, 17 is F6, 21 is F10 and 23 is
    // F11.
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionWord(n - 10, mod);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionWord(n - 11, mod);
    case 23:
    case 24:
      return FunctionWord(n - 12, mod);
    default:
      return std::nullopt;
  }
}

InputEvent KeyEvent(KeyWord key) {
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.key = key;
  return event;
}

// Numeric parameters of a control sequence; a missing one is 0, a huge one is capped.
std::vector<int> Params(std::string_view text) {
  // Starts with one 0, so the first parameter can be read even from an empty text.
  std::vector<int> params(1, 0);
  for (const char ch : text) {
    if (ch == ';') {
      if (params.size() >= 8) break;
      params.push_back(0);
    } else if (ch >= '0' && ch <= '9') {
      // The cap is applied at each digit, so the next multiplication by ten stays within int.
      params.back() = std::min(params.back() * 10 + (ch - '0'), 100000);
    }
  }
  return params;
}

std::optional<InputEvent> SgrMouse(std::string_view params, char final) {
  const std::vector<int> p = Params(params);
  if (p.size() != 3) return std::nullopt;
  const int code = p[0];
  if (code & 64) {
    // The wheel, as a terminal's own screen takes it: a notch up or down is an arrow key.
    if (final != 'M' || (code & 3) > 1) return std::nullopt;
    return KeyEvent((code & 1) != 0 ? kKeyDown : kKeyUp);
  }
  InputEvent event;
  event.kind = InputEvent::Kind::Mouse;
  MouseEvent& mouse = event.mouse;
  switch (code & 3) {
    case 0:
      mouse.button = MouseButton::Left;
      break;
    case 1:
      mouse.button = MouseButton::Middle;
      break;
    case 2:
      mouse.button = MouseButton::Right;
      break;
    default:
      return std::nullopt;  // motion with no button held
  }
  if (final == 'm') {
    mouse.kind = MouseEvent::Kind::Release;
  } else if (code & 32) {
    mouse.kind = MouseEvent::Kind::Motion;
  } else {
    mouse.kind = MouseEvent::Kind::Press;
  }
  mouse.col = std::clamp(p[1], 1, kMaxScreenSide);
  mouse.row = std::clamp(p[2], 1, kMaxScreenSide);
  return event;
}

std::optional<InputEvent> ControlSequence(std::string_view params, std::string_view inter,
                                          char final) {
  if (!params.empty() && params.front() == '<') {
    if (!inter.empty() || (final != 'M' && final != 'm')) return std::nullopt;
    return SgrMouse(params.substr(1), final);
  }
  if (!inter.empty()) return std::nullopt;
  // Refuses private markers such as ?, so a terminal's reply to a query is not taken for a key.
  if (params.find_first_not_of("0123456789;") != std::string_view::npos) return std::nullopt;
  const std::vector<int> p = Params(params);
  // The modifier is the second parameter: in 1;5 ending in A it is 5, Ctrl, and the cursor key
  // becomes 8D00h.
  const Modifier mod = p.size() >= 2 ? ModifierFrom(p[1]) : Modifier::None;
  std::optional<KeyWord> key;
  if (final == '~') {
    key = TildeWord(p[0], mod);
  } else if (final == 'Z' && params.empty()) {
    key = kKeyShiftTab;
  } else if (final >= 'P' && final <= 'S') {
    key = FunctionWord(final - 'P' + 1, mod);
  } else {
    key = CursorWord(final, mod);
  }
  if (!key) return std::nullopt;
  return KeyEvent(*key);
}

std::optional<KeyWord> Ss3Key(char ch) {
  if (ch >= 'P' && ch <= 'S') return FunctionKey(ch - 'P' + 1);
  if (ch == 'M') return kKeyEnter;
  if (const auto key = CursorWord(ch, Modifier::None)) return key;
  // Application keypad: j..y are * + , - . / 0..9.
  static constexpr std::string_view kKeypad = "*+,-./0123456789";
  // The letter's distance from j picks the character: p is 6 further on and gives 0.
  if (ch >= 'j' && ch <= 'y') return KeyForChar(static_cast<std::uint8_t>(kKeypad[ch - 'j']));
  return std::nullopt;
}

class Decoder {
 public:
  Decoder(std::string_view bytes, bool final) : bytes_(bytes), final_(final) {}

  DecodedInput Run() {
    while (pos_ < bytes_.size()) {
      // A false step means the bytes ran out inside an input, so pos_ still marks where that input
      // begins unless this is the final call.
      if (!Step()) break;
    }
    if (final_) pos_ = bytes_.size();
    return {std::move(events_), pos_};
  }

 private:
  // Decodes one input at pos_. False when the bytes end inside it.
  bool Step() {
    const auto ch = static_cast<std::uint8_t>(bytes_[pos_]);
    if (ch == kEsc) return Escape();
    if (ch >= 0x80) return Utf8();
    ++pos_;
    // Ctrl+C arrives as byte 03h and is reported as a break instead of a key.
    if (ch == 0x03) {
      InputEvent event;
      event.kind = InputEvent::Kind::Break;
      events_.push_back(event);
    } else {
      events_.push_back(KeyEvent(KeyForChar(ch)));
    }
    return true;
  }

  bool Escape() {
    // An Esc at the very end may be the key or the start of a sequence whose rest is on its way;
    // only the final flag settles it.
    if (pos_ + 1 >= bytes_.size()) {
      if (!final_) return false;
      events_.push_back(KeyEvent(kKeyEsc));
      ++pos_;
      return true;
    }
    const char next = bytes_[pos_ + 1];
    if (next == '[') return Csi();
    if (next == 'O') return Ss3();
    const auto code = static_cast<std::uint8_t>(next);
    if (code >= 0x20 && code < 0x7F) {
      // Esc before a printable character stands for Alt with that key. Both bytes are used up even
      // when there is no such Alt key.
      if (const KeyWord alt = AltKeyFor(code)) events_.push_back(KeyEvent(alt));
      pos_ += 2;
      return true;
    }
    // Esc before another control byte or Esc: the Esc key on its own.
    events_.push_back(KeyEvent(kKeyEsc));
    // Only the Esc is passed, so Esc Esc [ A gives the Esc key and then the Up key.
    ++pos_;
    return true;
  }

  // Splits a sequence into parameter bytes, intermediate bytes and one final byte. Esc [ 1 ; 5 A
  // has parameters 1;5 and final A, and pos_ moves on by 6.
  bool Csi() {
    std::size_t i = pos_ + 2;
    // The Linux console sends F1-F5 as CSI [ A .. CSI [ E.
    if (i < bytes_.size() && bytes_[i] == '[') {
      if (i + 1 >= bytes_.size()) return Unfinished();
      const char key = bytes_[i + 1];
      if (key >= 'A' && key <= 'E') events_.push_back(KeyEvent(FunctionKey(key - 'A' + 1)));
      pos_ = i + 2;
      return true;
    }
    const std::size_t paramsStart = i;
    while (i < bytes_.size() && bytes_[i] >= 0x30 && bytes_[i] <= 0x3F) ++i;
    const std::size_t interStart = i;
    while (i < bytes_.size() && bytes_[i] >= 0x20 && bytes_[i] <= 0x2F) ++i;
    if (i >= bytes_.size()) return Unfinished();
    const char final = bytes_[i];
    // A byte of 80h or more ends up here whether char is signed or not: it is negative or above
    // 0x7E.
    if (final < 0x40 || final > 0x7E) {
      pos_ = i;  // broken off: what was read is dropped, the byte is decoded anew
      return true;
    }
    if (i + 1 - pos_ > kMaxSequence) {
      pos_ = i + 1;  // far too long for a key or a mouse report: dropped
      return true;
    }
    const std::string_view params = bytes_.substr(paramsStart, interStart - paramsStart);
    const std::string_view inter = bytes_.substr(interStart, i - interStart);
    // A well-formed sequence that means nothing here is still passed over, so its bytes do not
    // show up as typed characters.
    if (const auto event = ControlSequence(params, inter, final)) events_.push_back(*event);
    pos_ = i + 1;
    return true;
  }

  bool Ss3() {
    if (pos_ + 2 >= bytes_.size()) return Unfinished();
    if (const auto key = Ss3Key(bytes_[pos_ + 2])) events_.push_back(KeyEvent(*key));
    pos_ += 3;
    return true;
  }

  bool Utf8() {
    const auto lead = static_cast<std::uint8_t>(bytes_[pos_]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      ++pos_;  // not a lead byte: dropped
      return true;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (pos_ + k >= bytes_.size()) return Unfinished();
      const auto cont = static_cast<std::uint8_t>(bytes_[pos_ + k]);
      if ((cont & 0xC0) != 0x80) {
        // The byte that broke the sequence is kept: C3 41 loses C3, and 41h is then read as the
        // letter A.
        pos_ += k;  // cut short: dropped
        return true;
      }
      code = (code << 6) | (cont & 0x3F);
    }
    pos_ += length;
    const auto ch = Cp437FromUnicode(code);
    // Codes below 80h are left out, since a typed smiley maps to 01h and would pass for a control
    // key. C3 A9 maps to 82h and goes through.
    if (ch && *ch >= 0x80) events_.push_back(KeyEvent(KeyForChar(*ch)));
    return true;
  }

  // The bytes end inside an input: wait for the rest, or drop it when no more will come.
  bool Unfinished() {
    if (!final_) return false;
    pos_ = bytes_.size();
    return false;
  }

  std::string_view bytes_;
  bool final_;
  // Between steps this is the start of the next input not yet decoded.
  std::size_t pos_ = 0;
  std::vector<InputEvent> events_;
};

}  // namespace

DecodedInput DecodeInput(std::string_view bytes, bool final) {
  return Decoder(bytes, final).Run();
}

}  // namespace lanrover::crt
