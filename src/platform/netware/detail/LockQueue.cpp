#include "platform/netware/detail/LockQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/netware/NetFiles.h"
#include "platform/netware/detail/ShortSlice.h"
#include "platform/signals/WakeSignal.h"

namespace lanrover::netware::detail {

namespace {

// The bytes of a lock file: the ticket's own lock, the hold, then one byte a ticket. The ticket
// itself is the file's first 8 bytes.
constexpr off_t kTicketLock = 0;
constexpr off_t kHold = 1;
constexpr off_t kFirstTurn = 2;
// Far more tickets than a file's offsets could ever run out of in use.
constexpr std::uint64_t kLastTicket = std::uint64_t{1} << 60;

off_t TurnByte(std::uint64_t ticket) {
  return kFirstTurn + static_cast<off_t>(ticket);
}

struct flock Range(short type, off_t start, off_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  return range;
}

// The waits of one take, bounded together from the moment it was asked for; the timer and the
// short turns are set up only when something has to be waited for.
class Waits {
 public:
  Waits(int fd, const std::filesystem::path& file, std::chrono::steady_clock::time_point asked,
        std::chrono::milliseconds wait, std::unique_ptr<ShortSlice>& slice)
      : fd_(fd), file_(file), deadline_(asked + wait), wait_(wait), slice_(slice) {}

  bool TryTake(off_t start, off_t length) {
    struct flock range = Range(F_WRLCK, start, length);
    if (::fcntl(fd_, F_OFD_SETLK, &range) == 0) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) Fail();
    return false;
  }

  // Waits in the kernel's queue of the range while others hold it.
  void Take(off_t start, off_t length, bool urgent = true) {
    if (TryTake(start, length)) return;
    if (urgent && !slice_) slice_ = std::make_unique<ShortSlice>();
    if (!alarm_) {
      alarm_.emplace(
          std::max(std::chrono::nanoseconds(0), std::chrono::nanoseconds(deadline_ - Now())));
    }
    struct flock range = Range(F_WRLCK, start, length);
    while (::fcntl(fd_, F_OFD_SETLKW, &range) != 0) {
      if (errno != EINTR) Fail();
      if (alarm_->Expired()) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g s", static_cast<double>(wait_.count()) / 1000.0);
        throw NetLockBusy(file_.string() + ": busy: others held the lock for " + seconds);
      }
    }
  }

  void Drop(off_t start, off_t length) {
    struct flock range = Range(F_UNLCK, start, length);
    ::fcntl(fd_, F_OFD_SETLK, &range);
  }

 private:
  static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }

  [[noreturn]] void Fail() {
    throw NetFileError(file_.string() + ": cannot take the lock: " + std::strerror(errno));
  }

  int fd_;
  const std::filesystem::path& file_;
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::milliseconds wait_;
  std::unique_ptr<ShortSlice>& slice_;
  std::optional<signals::WakeAlarm> alarm_;
};

// The next ticket; a file too short to hold one (a new one), or one past the last, starts the
// count again.
std::uint64_t ReadTicket(int fd) {
  unsigned char bytes[8] = {};
  if (::pread(fd, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return 0;
  std::uint64_t ticket = 0;
  for (int i = 7; i >= 0; --i) ticket = (ticket << 8) | bytes[i];
  return ticket < kLastTicket ? ticket : 0;
}

bool WriteTicket(int fd, std::uint64_t ticket) {
  unsigned char bytes[8];
  for (unsigned char& byte : bytes) {
    byte = static_cast<unsigned char>(ticket & 0xFF);
    ticket >>= 8;
  }
  return ::pwrite(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes);
}

}  // namespace

void TakeInTurn(int fd, const std::filesystem::path& file,
                std::chrono::steady_clock::time_point asked, std::chrono::milliseconds wait,
                std::unique_ptr<ShortSlice>& slice) {
  Waits waits(fd, file, asked, wait, slice);
  waits.Take(kTicketLock, 1, false);
  const std::uint64_t ticket = ReadTicket(fd);
  const off_t mine = TurnByte(ticket);
  bool queued = waits.TryTake(mine, 1);
  if (queued && !WriteTicket(fd, ticket + 1)) {
    waits.Drop(mine, 1);
    queued = false;
  }
  waits.Drop(kTicketLock, 1);
  // Its byte, and the one before, stay held until the lock is let go: only then may the next
  // taker go on.
  if (queued && ticket > 0) waits.Take(mine - 1, 1);
  waits.Take(kHold, 1);
}

void LetGo(int fd) noexcept {
  struct flock all = Range(F_UNLCK, 0, 0);
  ::fcntl(fd, F_OFD_SETLK, &all);
}

}  // namespace lanrover::netware::detail
