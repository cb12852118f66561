#include "platform/terminal/OutputBatch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace lanrover::terminal {

namespace {

// A memory file that once held a resize's repaint is given back beyond this.
constexpr off_t kKeptBytes = 64 * 1024;

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

OutputBatcher::OutputBatcher(int ncursesFd, int terminalFd, std::string normalReset)
    : ncursesFd_(ncursesFd), terminalFd_(terminalFd), rendition_(std::move(normalReset)) {
  memory_.Reset(::memfd_create("lanrover-update", MFD_CLOEXEC));
  if (!memory_) rendition_ = RenditionTracker({});
}

OutputBatcher::~OutputBatcher() {
  if (open_) End({});
}

void OutputBatcher::Begin() {
  if (!memory_ || open_) return;
  open_ = ::dup3(memory_.Get(), ncursesFd_, O_CLOEXEC) == ncursesFd_;
}

void OutputBatcher::End(std::string_view after) {
  if (!open_) {
    WriteAll(terminalFd_, after);
    return;
  }
  open_ = false;
  // ncurses' descriptor leads to the terminal again: a copy of terminalFd, as it was made.
  ::dup3(terminalFd_, ncursesFd_, O_CLOEXEC);
  const off_t size = ::lseek(memory_.Get(), 0, SEEK_CUR);
  std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  const ssize_t got = bytes.empty() ? 0 : ::pread(memory_.Get(), bytes.data(), bytes.size(), 0);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  bytes = rendition_.Pass(std::move(bytes));
  bytes.append(after);
  WriteAll(terminalFd_, bytes);
  ::lseek(memory_.Get(), 0, SEEK_SET);
  if (size > kKeptBytes) ::ftruncate(memory_.Get(), 0);
}

void OutputBatcher::Flush() {
  WriteAll(terminalFd_, rendition_.Flush());
}

}  // namespace lanrover::terminal
