#pragma once

#include <sys/types.h>

#include <filesystem>

namespace lanrover::testsupport {

// A child process that holds every range of a hash gate until it is killed or the holder goes:
// the kernel lets go of a dead process's locks, which is what a killed holder's tests show.
class GateHolder {
 public:
  // Forks the child and waits until it has taken `ranges` passes of `gate`.
  GateHolder(const std::filesystem::path& gate, int ranges);
  ~GateHolder() { Kill(); }
  GateHolder(const GateHolder&) = delete;
  GateHolder& operator=(const GateHolder&) = delete;

  // True when the child got a range with its last pass, so every range is its.
  bool HoldsEveryRange() const { return holdsEveryRange_; }
  // Kills the child and waits for it; true when it was there to kill.
  bool Kill();

 private:
  pid_t child_ = -1;
  bool holdsEveryRange_ = false;
};

}  // namespace lanrover::testsupport
