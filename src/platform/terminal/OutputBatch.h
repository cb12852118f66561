#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/posix/UniqueFd.h"
#include "platform/terminal/RenditionTracker.h"

namespace lanrover::terminal {

// ncurses writes one update in many pieces (it flushes at cursor moves), and on a terminal each
// piece is a wake-up of its own. While a batch is open, the descriptor ncurses writes to leads
// to a memory file instead; closing the batch sends what collected there in one write. Without
// a memory file the writes go straight to the terminal, as ncurses makes them.
class OutputBatcher {
 public:
  // ncursesFd is the descriptor ncurses writes to, a copy of terminalFd; normalReset is what
  // ncurses ends an update with (see RenditionTracker), empty to send it always.
  OutputBatcher(int ncursesFd, int terminalFd, std::string normalReset = {});
  ~OutputBatcher();
  OutputBatcher(const OutputBatcher&) = delete;
  OutputBatcher& operator=(const OutputBatcher&) = delete;

  void Begin() noexcept;
  // Sends the batch, then `after`, in one write.
  void End(std::string_view after) noexcept;
  // Sends the reset held back, before ncurses gives the terminal back, and anything ncurses
  // wrote while its descriptor could not be pointed back at the terminal.
  void Flush() noexcept;

 private:
  // Sends what collected in the memory file, then `after`, and empties the file.
  void SendCollected(std::string_view after) noexcept;
  // The same a block at a time and as ncurses made it, when there is no memory for the whole.
  void SendCollectedInBlocks(off_t size, std::string_view after) noexcept;

  int ncursesFd_;
  int terminalFd_;
  posix::UniqueFd memory_;
  bool open_ = false;
  RenditionTracker rendition_;
};

// One batch for the scope of an update: sent when the scope ends, whichever way it ends.
class OutputBatch {
 public:
  explicit OutputBatch(OutputBatcher& batcher, std::string_view after = {})
      : batcher_(batcher), after_(after) {
    batcher_.Begin();
  }
  ~OutputBatch() { batcher_.End(after_); }
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

 private:
  OutputBatcher& batcher_;
  std::string_view after_;
};

}  // namespace lanrover::terminal
