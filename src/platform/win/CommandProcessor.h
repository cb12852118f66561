#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/win/Commands.h"

namespace lanrover::win {

inline constexpr std::uint16_t cpEnableMouse = 0x0001;

// Turns keys and mouse events into commands for one kind of control (pick list, line editor,
// dialog box). Each kind has its own key table so that a key can mean different things in each.
// With cpEnableMouse off, mouse events are dropped: the control behaves as if no mouse existed.
class CommandProcessor {
 public:
  CommandProcessor();

  void cpOptionsOn(std::uint16_t options) { options_ |= options; }
  void cpOptionsOff(std::uint16_t options) { options_ &= static_cast<std::uint16_t>(~options); }
  bool cpOptionsAreOn(std::uint16_t options) const { return (options_ & options) == options; }

  // Binds a key word to a command (replacing any earlier binding).
  void AddCommand(crt::KeyWord key, Command cmd);

  // The command for a key: its binding, else ccChar for a character of 32 and up, ccCtrlChar for
  // a control character, ccExtKey for an unbound extended key.
  Command KeyCommand(crt::KeyWord key) const;
  // The command for a mouse event: ccMouseSel for a left press, ccQuit for a right press,
  // ccMouseDown for motion with the left button; ccNone for the rest and whenever the mouse is
  // switched off.
  Command MouseCommand(const crt::MouseEvent& event) const;

 private:
  std::uint16_t options_ = 0;
  // The bindings in the order of their key words: a few dozen, made at every start.
  std::vector<std::pair<crt::KeyWord, Command>> keys_;
  // The binding of the key, or nullptr.
  const Command* Bound(crt::KeyWord key) const;
};

}  // namespace lanrover::win
