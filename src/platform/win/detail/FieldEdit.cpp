/*
 * Edits one line of text, one command per call. Apply changes the text and cursor, or returns the
 * command that ends the edit; it draws nothing, so a change appears only with the next Show. The
 * cursor pos_ stays between 0 and the length of buffer_. The scroll offset first_ moves only in
 * Show, so a mouse press is read against the text as last drawn.
 */
#include "platform/win/detail/FieldEdit.h"

#include <algorithm>
#include <utility>

#include "platform/crt/Crt.h"
#include "platform/text/Strings.h"
#include "platform/win/LineEditor.h"

namespace lanrover::win {

// buffer_ is copied from original_ because the parameter has already been moved from; this relies
// on original_ being declared before buffer_, and buffer_ before pos_.
FieldEdit::FieldEdit(crt::Crt& screen, FieldPlace place, int maxLen, std::uint32_t& options,
                     std::string original)
    : screen_(screen),
      place_(place),
      maxLen_(maxLen),
      options_(options),
      original_(std::move(original)),
      buffer_(original_),
      pos_(static_cast<int>(buffer_.size())) {}

std::optional<Command> FieldEdit::Apply(const CommandEvent& event) {
  const int length = static_cast<int>(buffer_.size());
  switch (event.cmd) {
    case ccChar:
      Insert(static_cast<std::uint8_t>(event.key & 0xFF));
      break;
    case ccCtrlChar:
      if ((options_ & leMapCtrls) != 0) Insert(static_cast<std::uint8_t>(event.key & 0xFF));
      break;
    case ccLeft:
      MoveTo(pos_ - 1);
      break;
    case ccRight:
      MoveTo(pos_ + 1);
      break;
    case ccHome:
      MoveTo(0);
      break;
    case ccEnd:
      MoveTo(length);
      break;
    case ccBack:
      EraseBefore();
      break;
    case ccDel:
      EraseAt();
      break;
    case ccIns:
      options_ ^= leInsertMode;
      break;
    case ccDelLine:
      buffer_.clear();
      pos_ = 0;
      break;
    case ccRestore:
      Restore();
      break;
    case ccMouseSel:
      // A press off the field is the caller's (a close box, a window's edge to drag).
      if (!Hit(event)) return ccMouseSel;
      // With first_ 5 and place_.col 10, a press at column 13 gives position 8. MoveTo pulls a
      // press beyond the text back to its end.
      MoveTo(first_ + event.mouse.col - place_.col);
      break;
    case ccScreenSize:
      // The field's place is the old screen's: the caller asks again on the new one.
      return ccScreenSize;
    case ccSelect:
      Accept();
      return ccSelect;
    case ccQuit:
      // The edited text stays in buffer_, neither restored nor trimmed.
      return ccQuit;
    default:
      break;
  }
  return std::nullopt;
}

void FieldEdit::Show(crt::Attr attr) {
  // The cursor may stand one past the last visible column only after a full buffer.
  const int reach = pos_ == maxLen_ ? place_.visible : place_.visible - 1;
  if (pos_ < first_) first_ = pos_;
  // With 10 visible columns and maxLen_ 30, position 15 gives reach 9 and first_ 6; position 30
  // gives reach 10 and first_ 20.
  if (pos_ - first_ > reach) first_ = pos_ - reach;
  std::string shown =
      buffer_.substr(static_cast<std::size_t>(first_), static_cast<std::size_t>(place_.visible));
  // Masked before the padding, so that blanks after the text stay blanks; buffer_ keeps the real
  // characters.
  if ((options_ & lePasswordMode) != 0) std::fill(shown.begin(), shown.end(), lePasswordChar);
  shown.resize(static_cast<std::size_t>(place_.visible), ' ');
  screen_.FastWrite(shown, {place_.col, place_.row}, attr);
  screen_.GotoXYAbs(place_.col + pos_ - first_, place_.row);
}

void FieldEdit::Insert(std::uint8_t ch) {
  // The same letters as every other upper-casing of the launcher, code page 437 ones included.
  if ((options_ & leForceUpper) != 0) {
    ch = static_cast<std::uint8_t>(text::UpcaseChar(static_cast<char>(ch)));
  }
  const auto index = static_cast<std::size_t>(pos_);
  // Overwriting at the end of the text has no character to replace, so it appends. Only this
  // growing branch checks maxLen_: a full buffer can still be overwritten.
  if ((options_ & leInsertMode) != 0 || index >= buffer_.size()) {
    if (static_cast<int>(buffer_.size()) >= maxLen_) return;
    buffer_.insert(index, 1, static_cast<char>(ch));
  } else {
    buffer_[index] = static_cast<char>(ch);
  }
  ++pos_;
}

void FieldEdit::MoveTo(int pos) {
  pos_ = std::clamp(pos, 0, static_cast<int>(buffer_.size()));
}

void FieldEdit::EraseBefore() {
  if (pos_ == 0) return;
  buffer_.erase(static_cast<std::size_t>(pos_ - 1), 1);
  --pos_;
}

void FieldEdit::EraseAt() {
  if (pos_ < static_cast<int>(buffer_.size())) buffer_.erase(static_cast<std::size_t>(pos_), 1);
}

void FieldEdit::Restore() {
  buffer_ = original_;
  pos_ = static_cast<int>(buffer_.size());
}

bool FieldEdit::Hit(const CommandEvent& event) const {
  return event.mouse.row == place_.row && event.mouse.col >= place_.col &&
         event.mouse.col < place_.col + place_.visible;
}

void FieldEdit::Accept() {
  if ((options_ & leTrimBlanks) != 0) buffer_ = text::TrimSpaces(buffer_);
  // Trimming may have left the cursor beyond the shorter text.
  pos_ = std::min(pos_, static_cast<int>(buffer_.size()));
}

}  // namespace lanrover::win
