#include "support/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>

namespace lanrover::testsupport {

namespace {

// Output counts as complete when nothing more came for this long after the marker.
constexpr std::chrono::milliseconds kQuiet(60);
// How long the marker may take to come through a loaded machine before Take gives up on it.
constexpr std::chrono::seconds kMarkerWait(20);
constexpr std::string_view kStatusQuery = "\x1B[5n";
constexpr std::string_view kStatusReady = "\x1B[0n";

}  // namespace

PseudoTerminal::PseudoTerminal(crt::ScreenSize size, StatusReports reports)
    : pty_(OpenPty(size)), answers_(reports == StatusReports::Answered) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  stopRead_.Reset(fds[0]);
  stopWrite_.Reset(fds[1]);
  reader_ = std::thread([this] { Read(); });
}

PseudoTerminal::~PseudoTerminal() {
  const char byte = 'x';
  [[maybe_unused]] const ssize_t n = write(stopWrite_.Get(), &byte, 1);
  reader_.join();
}

void PseudoTerminal::Read() {
  // The end of the output read so far, so that a query split over two reads is seen.
  std::string tail;
  for (;;) {
    pollfd fds[2] = {{pty_.master.Get(), POLLIN, 0}, {stopRead_.Get(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    char buffer[4096];
    const ssize_t n = read(pty_.master.Get(), buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    if (answers_) {
      tail.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t at = tail.find(kStatusQuery); at != std::string::npos;
           at = tail.find(kStatusQuery, at + kStatusQuery.size())) {
        Type(kStatusReady);
      }
      tail.erase(0, tail.size() - std::min(tail.size(), kStatusQuery.size() - 1));
    }
    std::lock_guard lock(mutex_);
    output_.append(buffer, static_cast<std::size_t>(n));
    ++received_;
    changed_.notify_all();
  }
}

void PseudoTerminal::Type(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(pty_.master.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot type into the pseudo-terminal");
    done += static_cast<std::size_t>(n);
  }
}

void PseudoTerminal::Resize(crt::ScreenSize size) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(size.cols);
  ws.ws_row = static_cast<unsigned short>(size.rows);
  ioctl(pty_.master.Get(), TIOCSWINSZ, &ws);
}

std::string PseudoTerminal::Take() {
  // Whatever was written to the program side before this call comes through before a marker
  // written after it, however late the reader thread runs; a quiet gap alone would take a reader
  // starved that long for the end of the output.
  const std::string marker = "\x1B_take " + std::to_string(++takes_) + "\x1B\\";
  std::size_t done = 0;
  while (done < marker.size()) {
    const ssize_t n = write(SlaveFd(), marker.data() + done, marker.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot write to the pseudo-terminal");
    done += static_cast<std::size_t>(n);
  }
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kMarkerWait, [&] { return output_.find(marker) != std::string::npos; });
  if (const std::size_t at = output_.find(marker); at != std::string::npos) {
    output_.erase(at, marker.size());
  }
  for (;;) {
    const unsigned long seen = received_;
    if (!changed_.wait_for(lock, kQuiet, [&] { return received_ != seen; })) break;
  }
  std::string out;
  out.swap(output_);
  return out;
}

}  // namespace lanrover::testsupport
