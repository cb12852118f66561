#pragma once

namespace lanrover::terminal::detail {

// Wide characters need a UTF-8 locale; the user's own is kept when it is one. Throws NoTerminal
// when none is installed.
void UseUtf8Locale();

}  // namespace lanrover::terminal::detail
