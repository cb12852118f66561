#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crt/ColorSet.h"
#include "platform/crt/Position.h"
#include "platform/win/Commands.h"

namespace lanrover::win {

class Toolkit;

// Edit options.
inline constexpr std::uint32_t leInsertMode = 0x0001;    // typing inserts (Ins toggles)
inline constexpr std::uint32_t leForceUpper = 0x0002;    // letters turn upper case as typed
inline constexpr std::uint32_t lePasswordMode = 0x0004;  // every character shows as character 7
inline constexpr std::uint32_t leTrimBlanks = 0x0008;    // leading and trailing blanks go on Enter
inline constexpr std::uint32_t leMapCtrls = 0x0010;      // control characters are entered as such
// Secondary options.
inline constexpr std::uint32_t sefWindowRelative =
    0x0001;  // row and column inside the front window

inline constexpr std::uint8_t lePasswordChar = 7;
// The longest string the editor holds: a length byte of 255 leaves room for 254.
inline constexpr int leMaxLength = 254;

// Reads one line of text in a field after a prompt. The prompt is drawn in the Prompt pair and
// the field in SelField while it is being edited. Keys: Left, Right, Home, End, Backspace, Del,
// Ins, Ctrl+Y (empty the field), Ctrl+R (put it back as it was), characters; Enter accepts
// (ccSelect); Esc, Ctrl+Break and the right button give ccQuit. A left press in the field moves
// the cursor there. When the visible width is smaller than the maximum length the field scrolls
// to keep the cursor in sight.
class LineEditor {
 public:
  explicit LineEditor(Toolkit& toolkit);

  // Colours; options go back to the defaults (insert mode and leMapCtrls on).
  void Init(const crt::ColorSet& colors);

  void leEditOptionsOn(std::uint32_t options) { options_ |= options; }
  void leEditOptionsOff(std::uint32_t options) { options_ &= ~options; }
  void leSecEditOptionsOn(std::uint32_t options) { secOptions_ |= options; }

  // Edits `s` at `at` (of the screen, or of the front window with sefWindowRelative): the
  // prompt, then a field `width` columns wide taking at most `maxLen` characters (at most
  // leMaxLength). `s` is changed only when the input is accepted, or when a left press off the
  // field ends the edit (ccMouseSel): `s` then holds the text as edited, for editing again once
  // the caller has handled the press. So it does when the screen changes size (ccScreenSize),
  // for editing again where the field now is.
  void ReadString(std::string_view prompt, crt::Position at, int maxLen, int width, std::string& s);
  Command GetLastCommand() const { return lastCommand_; }

 private:
  Toolkit& toolkit_;
  crt::ColorSet colors_{};
  std::uint32_t options_ = leInsertMode | leMapCtrls;
  std::uint32_t secOptions_ = 0;
  Command lastCommand_ = ccNone;
};

}  // namespace lanrover::win
