#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/crt/Cp437.h"
#include "platform/terminal/TerminalConsole.h"
#include "platform/terminal/detail/GlyphChoice.h"

namespace lanrover::terminal {

using detail::GlyphChoice;

bool TerminalConsole::WriteRaw(std::string_view bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(options_.outFd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void TerminalConsole::Bell() {
  if (!isatty(options_.outFd)) return;
  WriteRaw("\a");
}

void TerminalConsole::WriteConsole(std::string_view text) {
  // Code page 437 text as the terminal shows it; line ends, tabs and the bell are kept, any
  // other control byte shows as its glyph.
  const GlyphChoice glyphs(Utf8());
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch == '\r' || ch == '\n' || ch == '\t' || ch == '\a' || ch == '\b') {
      out.push_back(c);
    } else {
      glyphs.AppendText(out, ch);
    }
  }
  std::fflush(stdout);
  WriteRaw(out);
}

void TerminalConsole::StartConsoleLine() {
  std::fflush(stdout);
  // A line of blanks as wide as the terminal wraps onto a new line unless it began at the start
  // of one, where it ends at the last column awaiting the wrap; the carriage return then stands
  // at the start of a line that is free either way. That needs a terminal that wraps late
  // (xenl); any other gets a plain line end.
  const TerminalControls& controls = Controls();
  const auto size = TtySize();
  if (!size || controls.clearToLineEnd.empty() || !controls.autoMargins || !controls.lateWrap) {
    WriteRaw("\r\n");
    return;
  }
  WriteRaw(std::string(static_cast<std::size_t>(size->cols), ' ') + "\r" + controls.clearToLineEnd);
}

}  // namespace lanrover::terminal
