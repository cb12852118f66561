/*
 * Translates raw key words and mouse events into command codes. The constructor fills the table
 * with default bindings, which AddCommand can add to or replace. KeyCommand looks there first and
 * sorts whatever is unbound by its low and high bytes. MouseCommand uses no table, only the
 * cpEnableMouse option, which is off until a caller turns it on.
 */
#include "platform/win/CommandProcessor.h"

#include "platform/crt/Keys.h"

namespace lanrover::win {

CommandProcessor::CommandProcessor() {
  AddCommand(crt::kKeyEnter, ccSelect);
  AddCommand(crt::kKeyEsc, ccQuit);
  AddCommand(crt::kKeyUp, ccUp);
  AddCommand(crt::kKeyDown, ccDown);
  AddCommand(crt::kKeyLeft, ccLeft);
  AddCommand(crt::kKeyRight, ccRight);
  AddCommand(crt::kKeyHome, ccHome);
  AddCommand(crt::kKeyEnd, ccEnd);
  AddCommand(crt::kKeyPgUp, ccPageUp);
  AddCommand(crt::kKeyPgDn, ccPageDn);
  AddCommand(crt::kKeyBackspace, ccBack);
  // Ctrl+H: the same command as Backspace, as a PC keyboard has it.
  AddCommand(crt::kKeyCtrlH, ccBack);
  AddCommand(crt::kKeyDel, ccDel);
  AddCommand(crt::kKeyIns, ccIns);
  AddCommand(crt::kKeyTab, ccTab);
  AddCommand(crt::kKeyShiftTab, ccBackTab);
  AddCommand(crt::kKeyCtrlR, ccRestore);
  AddCommand(crt::kKeyCtrlY, ccDelLine);
}

Command CommandProcessor::KeyCommand(crt::KeyWord key) const {
  // Bindings come before the sorting below, so a bound control character such as Enter or Tab
  // gives its own command and not ccCtrlChar.
  if (const auto found = keys_.find(key); found != keys_.end()) return found->second;
  const auto ch = static_cast<std::uint8_t>(key & 0xFF);
  const auto scan = static_cast<std::uint8_t>(key >> 8);
  // E0h with a scan code is a grey-keypad key: the same command as the plain one.
  if (ch == 0xE0 && scan != 0) {
    // Clearing the low byte gives the plain key's word: 48E0h is looked up as 4800h.
    const auto found = keys_.find(static_cast<crt::KeyWord>(scan << 8));
    return found != keys_.end() ? found->second : ccExtKey;
  }
  if (ch == 0) return ccExtKey;
  // E0h without a scan code also gets here and counts as a character.
  return ch < 0x20 ? ccCtrlChar : ccChar;
}

Command CommandProcessor::MouseCommand(const crt::MouseEvent& event) const {
  if (!cpOptionsAreOn(cpEnableMouse)) return ccNone;
  using Kind = crt::MouseEvent::Kind;
  switch (event.kind) {
    case Kind::Press:
      if (event.button == crt::MouseButton::Left) return ccMouseSel;
      if (event.button == crt::MouseButton::Right) return ccQuit;
      return ccNone;
    case Kind::Motion:
      return event.button == crt::MouseButton::Left ? ccMouseDown : ccNone;
    case Kind::Release:
      return ccNone;
  }
  return ccNone;
}

}  // namespace lanrover::win
