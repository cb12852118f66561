#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/crt/Cell.h"
#include "platform/win/Commands.h"

namespace lanrover::crt {
class Crt;
}  // namespace lanrover::crt

namespace lanrover::win {

// Where a line editor's field stands on the screen (1-based), and how many columns it shows.
struct FieldPlace {
  int row = 0;
  int col = 0;
  int visible = 0;
};

// The text of one line edit, its cursor and the first character shown, changed one editing
// command at a time and drawn into its field. `options` are the editor's, toggled by Ins.
class FieldEdit {
 public:
  FieldEdit(crt::Crt& screen, FieldPlace place, int maxLen, std::uint32_t& options,
            std::string original);

  // Applies one command; the command that ends the edit (ccSelect, ccQuit, ccMouseSel for a
  // press off the field, ccScreenSize), or none while it goes on.
  std::optional<Command> Apply(const CommandEvent& event);
  // The field in `attr`, the cursor at its place in it.
  void Show(crt::Attr attr);
  const std::string& Text() const { return buffer_; }

 private:
  void Insert(std::uint8_t ch);
  void MoveTo(int pos);
  void EraseBefore();
  void EraseAt();
  void Restore();
  bool Hit(const CommandEvent& event) const;
  void Accept();

  crt::Crt& screen_;
  const FieldPlace place_;
  const int maxLen_;
  std::uint32_t& options_;
  const std::string original_;
  std::string buffer_;
  int pos_ = 0;
  int first_ = 0;
};

}  // namespace lanrover::win
