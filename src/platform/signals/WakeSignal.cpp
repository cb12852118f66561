/*
 * Breaks a thread's blocking system call with a timer that signals that very thread. WakeAlarm's
 * constructor has the handler installed before it arms the timer, and its destructor stops the
 * timer before the mask goes back. Expired reads the clock, so it holds whether or not a signal
 * arrived.
 */
#include "platform/signals/WakeSignal.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

namespace lanrover::signals {

namespace {

// A signal that came before the thread blocked is followed by another this soon.
constexpr auto kRepeat = std::chrono::milliseconds(5);

void OnWake(int) {}

// 1.5 s gives {1, 500000000}: the remainder stays under a second, as timespec requires.
timespec ToTimespec(std::chrono::nanoseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

}  // namespace

int WakeSignal() noexcept {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_handler = OnWake;
    sigemptyset(&action.sa_mask);
    sigaction(SIGRTMAX, &action, nullptr);
  });
  return SIGRTMAX;
}

WakeAlarm::WakeAlarm(std::chrono::nanoseconds after)
    : deadline_(std::chrono::steady_clock::now() + after) {
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = WakeSignal();
  event._sigev_un._tid = ::gettid();
  if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot make a timer");
  }
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, WakeSignal());
  pthread_sigmask(SIG_UNBLOCK, &wake, &savedMask_);
  // A zero first expiry would disarm the timer: the least span fires at once.
  const itimerspec when{ToTimespec(kRepeat),
                        ToTimespec(std::max(after, std::chrono::nanoseconds(1)))};
  if (::timer_settime(timer_, 0, &when, nullptr) != 0) {
    // No destructor runs after a throwing constructor, so mask and timer are undone here, with
    // errno saved before those calls can change it.
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
    ::timer_delete(timer_);
    throw std::system_error(error, std::generic_category(), "cannot set a timer");
  }
}

WakeAlarm::~WakeAlarm() {
  ::timer_delete(timer_);
  // The mask is the calling thread's, so the alarm must end on the thread that made it.
  pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

bool WakeAlarm::Expired() const {
  return std::chrono::steady_clock::now() >= deadline_;
}

}  // namespace lanrover::signals
