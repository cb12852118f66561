#include "platform/terminal/OutputBatch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <utility>

namespace lanrover::terminal {

namespace {

// A memory file that once held a resize's repaint is given back beyond this.
constexpr off_t kKeptBytes = 64 * 1024;
constexpr int kRedirectAttempts = 8;

void WriteAll(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Points `to` at what `from` leads to; retried while the kernel says to try again (an
// interrupted call, or an open racing for the same number).
bool Redirect(int from, int to) noexcept {
  for (int attempt = 0; attempt < kRedirectAttempts; ++attempt) {
    if (::dup3(from, to, O_CLOEXEC) == to) return true;
    if (errno != EINTR && errno != EBUSY) return false;
  }
  return false;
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

void OutputBatcher::Begin() noexcept {
  if (!memory_ || open_) return;
  open_ = Redirect(memory_.Get(), ncursesFd_);
}

void OutputBatcher::End(std::string_view after) noexcept {
  if (!open_) {
    WriteAll(terminalFd_, after);
    return;
  }
  // ncurses' descriptor leads to the terminal again: a copy of terminalFd, as it was made. When
  // that cannot be done it still leads to the memory file, and the batch stays open: what
  // ncurses writes from then on is sent by each End and Flush, so nothing of it is lost.
  open_ = !Redirect(terminalFd_, ncursesFd_);
  SendCollected(after);
}

void OutputBatcher::SendCollected(std::string_view after) noexcept {
  const off_t size = ::lseek(memory_.Get(), 0, SEEK_CUR);
  try {
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    const ssize_t got = bytes.empty() ? 0 : ::pread(memory_.Get(), bytes.data(), bytes.size(), 0);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    bytes = rendition_.Pass(std::move(bytes));
    bytes.append(after);
    WriteAll(terminalFd_, bytes);
  } catch (const std::bad_alloc&) {
    SendCollectedInBlocks(size, after);
  }
  ::lseek(memory_.Get(), 0, SEEK_SET);
  if (size > kKeptBytes) ::ftruncate(memory_.Get(), 0);
}

void OutputBatcher::SendCollectedInBlocks(off_t size, std::string_view after) noexcept {
  // The reset held back goes first: the update as ncurses made it may rely on it.
  WriteAll(terminalFd_, rendition_.Flush());
  char block[4096];
  for (off_t at = 0; at < size;) {
    const ssize_t got = ::pread(memory_.Get(), block, sizeof block, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    WriteAll(terminalFd_, std::string_view(block, static_cast<std::size_t>(got)));
    at += got;
  }
  WriteAll(terminalFd_, after);
}

void OutputBatcher::Flush() noexcept {
  if (open_) {
    SendCollected({});
    open_ = !Redirect(terminalFd_, ncursesFd_);
  }
  WriteAll(terminalFd_, rendition_.Flush());
}

}  // namespace lanrover::terminal
