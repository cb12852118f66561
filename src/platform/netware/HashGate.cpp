#include "platform/netware/HashGate.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <random>
#include <system_error>

#include "platform/netware/NetFiles.h"
#include "platform/signals/WakeSignal.h"

namespace lanrover::netware {

namespace fs = std::filesystem;

namespace {

struct flock RangeLock(int range, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = range;
  lock.l_len = 1;
  return lock;
}

// How often the check at the door looks again for a range freed.
constexpr auto kDoorRound = std::chrono::milliseconds(2);

bool Busy(int error) {
  return error == EAGAIN || error == EACCES || error == EINTR;
}

std::function<void(const HashGateUse&)>& Watcher() {
  static std::function<void(const HashGateUse&)> watcher;
  return watcher;
}

}  // namespace

HashGatePass::HashGatePass(const fs::path& gateFile, mode_t mode, int ranges,
                           std::chrono::milliseconds wait)
    : file_(gateFile) {
  try {
    const NetDirectory dir(gateFile.parent_path().empty() ? fs::path(".") : gateFile.parent_path());
    fd_ = OpenLockFile(dir, gateFile.filename().string(), mode);
    Take(ranges < 1 ? 1 : ranges, wait);
  } catch (const std::exception& error) {
    ungated_ = error.what();
  }
  if (!range_) fd_.Reset();
}

HashGatePass::~HashGatePass() {
  fd_.Reset();
  if (Watcher()) Watcher()({file_, range_, ungated_});
}

void WatchHashGate(std::function<void(const HashGateUse&)> watcher) {
  Watcher() = std::move(watcher);
}

// Byte 0 is the door, where the checks that found the gate full queue in the kernel; the ranges
// are the bytes after it. Only the check at the door looks for a range freed, every few
// milliseconds (the kernel cannot wait for any one of several locks), so no range stays free long
// while others wait, and the crowd behind it sleeps.
bool HashGatePass::TryRanges(int ranges, int first) {
  for (int i = 0; i < ranges; ++i) {
    const int range = (first + i) % ranges;
    struct flock lock = RangeLock(1 + range, F_WRLCK);
    if (::fcntl(fd_.Get(), F_OFD_SETLK, &lock) == 0) {
      range_ = range;
      return true;
    }
    if (!Busy(errno))
      throw std::system_error(errno, std::generic_category(), "cannot take the gate");
  }
  return false;
}

void HashGatePass::Take(int ranges, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Each check starts its round at a range of its own, so that a crowd does not queue on one.
  std::random_device random;
  int next = std::uniform_int_distribution<int>(0, ranges - 1)(random);
  if (TryRanges(ranges, next)) return;
  {
    struct flock door = RangeLock(0, F_WRLCK);
    const signals::WakeAlarm alarm(wait);
    while (::fcntl(fd_.Get(), F_OFD_SETLKW, &door) != 0) {
      if (errno != EINTR)
        throw std::system_error(errno, std::generic_category(), "cannot wait at the gate");
      if (alarm.Expired()) {
        ungated_ = "the gate stayed full for the whole wait";
        return;
      }
    }
  }
  struct flock open = RangeLock(0, F_UNLCK);
  const struct Leave {
    int fd;
    struct flock& lock;
    ~Leave() { ::fcntl(fd, F_OFD_SETLK, &lock); }
  } leave{fd_.Get(), open};
  for (;;) {
    if (TryRanges(ranges, next)) return;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      ungated_ = "the gate stayed full for the whole wait";
      return;
    }
    struct flock lock = RangeLock(1 + next, F_WRLCK);
    const signals::WakeAlarm round(std::min<std::chrono::steady_clock::duration>(left, kDoorRound));
    if (::fcntl(fd_.Get(), F_OFD_SETLKW, &lock) == 0) {
      range_ = next;
      return;
    }
    if (errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "cannot wait at the gate");
    next = (next + 1) % ranges;
  }
}

int HostCores() noexcept {
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  return cores < 1 ? 1 : static_cast<int>(cores);
}

std::string HashGateName(std::string_view host) {
  std::string name = "hashgate.";
  for (const char c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    name += plain ? c : '_';
  }
  return name;
}

std::string ThisHostName() {
  struct utsname names {};
  if (::uname(&names) != 0) return "";
  return names.nodename;
}

}  // namespace lanrover::netware
