/*
 * Turns a key word or mouse event into a command. Keys go through a vector sorted by key word: the
 * constructor fills it through AddCommand, and Bound finds entries in it by binary search.
 * KeyCommand falls back to a general class of key when there is no binding, while MouseCommand
 * uses fixed rules and no table.
 */
#include "platform/win/CommandProcessor.h"

#include <algorithm>

#include "platform/crt/Keys.h"

namespace lanrover::win {

namespace {

// The bindings every processor starts with.
constexpr std::size_t kDefaultBindings = 19;

// The first binding of a key word not below `key`.
template <typename Bindings>
auto LowerBound(Bindings& keys, crt::KeyWord key) {
  return std::lower_bound(keys.begin(), keys.end(), key,
                          [](const auto& binding, crt::KeyWord k) { return binding.first < k; });
}

}  // namespace

CommandProcessor::CommandProcessor() {
  keys_.reserve(kDefaultBindings);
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

void CommandProcessor::AddCommand(crt::KeyWord key, Command cmd) {
  const auto at = LowerBound(keys_, key);
  if (at != keys_.end() && at->first == key) {
    at->second = cmd;
  } else {
    // Inserting at the lower bound keeps the vector sorted, which the binary search depends on.
    keys_.insert(at, {key, cmd});
  }
}

// The pointer goes into keys_, so an AddCommand that inserts can invalidate it; use it at once.
const Command* CommandProcessor::Bound(crt::KeyWord key) const {
  const auto at = LowerBound(keys_, key);
  return at != keys_.end() && at->first == key ? &at->second : nullptr;
}

Command CommandProcessor::KeyCommand(crt::KeyWord key) const {
  if (const Command* bound = Bound(key)) return *bound;
  const auto ch = static_cast<std::uint8_t>(key & 0xFF);
  const auto scan = static_cast<std::uint8_t>(key >> 8);
  // E0h with a scan code is a grey-keypad key: the same command as the plain one.
  if (ch == 0xE0 && scan != 0) {
    // An exact binding has already been tried, so it wins over this one. For example, 0x48E0 has
    // scan 0x48 and is looked up again as 0x4800. With scan 0, E0h is an ordinary character and
    // ends as ccChar.
    const Command* bound = Bound(static_cast<crt::KeyWord>(scan << 8));
    return bound != nullptr ? *bound : ccExtKey;
  }
  if (ch == 0) return ccExtKey;
  return ch < 0x20 ? ccCtrlChar : ccChar;
}

Command CommandProcessor::MouseCommand(const crt::MouseEvent& event) const {
  // options_ starts at 0, so mouse events give ccNone until cpOptionsOn sets this bit.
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
