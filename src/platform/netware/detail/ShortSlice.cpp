#include "platform/netware/detail/ShortSlice.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace lanrover::netware::detail {

namespace {

// The argument of sched_setattr, as the kernel lays it out (its first version, 48 bytes).
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t sched_policy;
  std::uint64_t sched_flags;
  std::int32_t sched_nice;
  std::uint32_t sched_priority;
  std::uint64_t sched_runtime;
  std::uint64_t sched_deadline;
  std::uint64_t sched_period;
};
static_assert(sizeof(SchedAttr) == 48);

// The shortest turn the kernel grants a thread of the normal policy.
constexpr std::uint64_t kShortTurnNs = 100'000;

bool SetTurn(std::uint64_t runtime) {
  SchedAttr attr{};
  attr.size = sizeof attr;
  attr.sched_policy = SCHED_OTHER;
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, 0);
  if (errno != 0) return false;
  attr.sched_nice = nice;
  attr.sched_runtime = runtime;
  return ::syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
}

}  // namespace

ShortSlice::ShortSlice() {
  // A thread of another policy (or one asked to reset it for children) keeps its turns.
  if (::sched_getscheduler(0) != SCHED_OTHER) return;
  set_ = SetTurn(kShortTurnNs);
}

ShortSlice::~ShortSlice() {
  if (set_) SetTurn(0);
}

}  // namespace lanrover::netware::detail
