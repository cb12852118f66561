#pragma once

#include <cstdint>

#include "platform/crt/Cell.h"

namespace lanrover::crt {

// BIOS key words of the keys the launcher and the toolkit tell apart. An extended key has
// character 0 and its scan code in the high byte.
inline constexpr KeyWord kKeyEsc = 0x011B;
inline constexpr KeyWord kKeyEnter = 0x1C0D;
inline constexpr KeyWord kKeyBackspace = 0x0E08;
inline constexpr KeyWord kKeyTab = 0x0F09;
inline constexpr KeyWord kKeyShiftTab = 0x0F00;
inline constexpr KeyWord kKeySpace = 0x3920;
inline constexpr KeyWord kKeyUp = 0x4800;
inline constexpr KeyWord kKeyDown = 0x5000;
inline constexpr KeyWord kKeyLeft = 0x4B00;
inline constexpr KeyWord kKeyRight = 0x4D00;
inline constexpr KeyWord kKeyHome = 0x4700;
inline constexpr KeyWord kKeyEnd = 0x4F00;
inline constexpr KeyWord kKeyPgUp = 0x4900;
inline constexpr KeyWord kKeyPgDn = 0x5100;
inline constexpr KeyWord kKeyIns = 0x5200;
inline constexpr KeyWord kKeyDel = 0x5300;
inline constexpr KeyWord kKeyCtrlLeft = 0x7300;
inline constexpr KeyWord kKeyCtrlRight = 0x7400;
inline constexpr KeyWord kKeyCtrlHome = 0x7700;
inline constexpr KeyWord kKeyCtrlEnd = 0x7500;
inline constexpr KeyWord kKeyCtrlPgUp = 0x8400;
inline constexpr KeyWord kKeyCtrlPgDn = 0x7600;
inline constexpr KeyWord kKeyF11 = 0x8500;
inline constexpr KeyWord kKeyF12 = 0x8600;
// Ctrl with a letter: the letter's scan code and the control character.
inline constexpr KeyWord kKeyCtrlH = 0x2308;
inline constexpr KeyWord kKeyCtrlL = 0x260C;
inline constexpr KeyWord kKeyCtrlR = 0x1312;
inline constexpr KeyWord kKeyCtrlY = 0x1519;
// Ctrl+Break: the BIOS puts key word 0000h in the buffer.
inline constexpr KeyWord kKeyCtrlBreak = 0x0000;

// F1 .. F10 (n from 1 to 10).
constexpr KeyWord FunctionKey(int n) {
  return static_cast<KeyWord>((0x3A + n) << 8);
}

// The key word a US keyboard gives for a character typed on it (letters, digits, punctuation,
// the Ctrl combinations 00h-1Fh, Backspace 7Fh). A character that no key gives (80h-FFh, typed
// with Alt and the keypad on a PC) has scan code 0.
KeyWord KeyForChar(std::uint8_t ch);

// Alt with a letter or digit: character 0 and the key's scan code; 0 when there is none.
KeyWord AltKeyFor(std::uint8_t ch);

}  // namespace lanrover::crt
