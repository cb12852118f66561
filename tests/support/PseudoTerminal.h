#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/crt/ConsoleDevice.h"
#include "platform/posix/UniqueFd.h"
#include "support/PtyChild.h"

namespace lanrover::testsupport {

// A pseudo-terminal whose far side is read back, so that the terminal back end can be run
// and measured without a real terminal: the program side is SlaveFd, what the back end sent
// collects in Output, and Type sends bytes as if typed. A terminal that answers status reports
// answers "ready" to each ESC [ 5 n as a real one does; by default none is answered, as by a
// terminal that never answers.
enum class StatusReports { Unanswered, Answered };

class PseudoTerminal {
 public:
  explicit PseudoTerminal(crt::ScreenSize size = {},
                          StatusReports reports = StatusReports::Unanswered);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int SlaveFd() const { return pty_.slave.Get(); }
  void Type(std::string_view bytes);
  void Resize(crt::ScreenSize size);

  // Gives everything the back end sent since the last Take: all it wrote before this call, and
  // what more it sends until it has sent nothing for a short while.
  std::string Take();

 private:
  void Read();

  // Close-on-exec, all of them: a child the back end starts inherits none of the test's side.
  PtyPair pty_;
  posix::UniqueFd stopRead_;
  posix::UniqueFd stopWrite_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string output_;
  unsigned long received_ = 0;
  unsigned long takes_ = 0;
  bool answers_ = false;
  std::thread reader_;
};

}  // namespace lanrover::testsupport
