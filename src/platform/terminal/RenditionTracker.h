#pragma once

#include <string>
#include <string_view>

namespace lanrover::terminal {

// ncurses ends every update by putting the terminal back to its normal rendition, although the
// next update sets the colours it draws with anyway. The tracker holds that reset back while
// the rendition it would undo is colours alone, and sends it before the next update only when
// that update draws or erases before setting both colours; it is sent at once (Flush) before
// the terminal is given back.
class RenditionTracker {
 public:
  // normalReset: the exact bytes ncurses ends an update with; empty sends every update as is.
  explicit RenditionTracker(std::string normalReset) : reset_(std::move(normalReset)) {}

  // The bytes of an update as ncurses made them; gives the bytes to send.
  std::string Pass(std::string update);
  // The reset held back, if any: to be sent before anything that takes the normal rendition.
  // Valid while the tracker lives.
  std::string_view Flush() noexcept;

 private:
  std::string reset_;
  bool pending_ = false;
};

// Whether bytes set both colours (or reset the rendition) before they draw or erase anything.
bool SetsColoursFirst(std::string_view bytes);
// Whether the rendition after bytes, starting from the normal one, is colours alone (no bold,
// underline, blink, reverse or other attribute, no other character set).
bool EndsWithColoursAlone(std::string_view bytes);

}  // namespace lanrover::terminal
