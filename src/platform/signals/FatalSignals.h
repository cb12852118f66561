#pragma once

#include <signal.h>

#include <initializer_list>

namespace lanrover::signals {

// A clean-up run from a signal handler, so it may only do async-signal-safe work. It gets the
// signal that ends the process and the context it was registered with.
using FatalCleanup = void (*)(int sig, void* context) noexcept;

// The one owner of the signals whose default action ends the process (the catchable ones, the
// real-time signals included, but for the wake signal). Its handlers go in when the first clean-up
// registers, one call a signal, and the ones they replaced are put back when the last is withdrawn,
// unless someone replaced ours since. A signal that was ignored stays ignored. On a signal, the
// clean-ups run in the reverse order of their registration, each at most once; then the handler
// that ours replaced runs (plain or with its siginfo), or the signal's default action is taken when
// there was none.
//
// A clean-up registered also for a deferred end (alsoOnDeferredEnd) runs as well when SIGHUP or
// SIGTERM comes while a DeferredEnd lives; nothing else does then.
class FatalCleanupRegistration {
 public:
  FatalCleanupRegistration(FatalCleanup cleanup, void* context, bool alsoOnDeferredEnd = false);
  ~FatalCleanupRegistration();
  FatalCleanupRegistration(const FatalCleanupRegistration&) = delete;
  FatalCleanupRegistration& operator=(const FatalCleanupRegistration&) = delete;

 private:
  int slot_;
};

// While it lives, the given signals of the registry are ignored: they run no clean-up, no
// replaced handler and no default action (the launcher's wait for its child ignores SIGINT and
// SIGQUIT so). Scopes nest.
class IgnoredFatalSignals {
 public:
  explicit IgnoredFatalSignals(std::initializer_list<int> sigs);
  ~IgnoredFatalSignals();
  IgnoredFatalSignals(const IgnoredFatalSignals&) = delete;
  IgnoredFatalSignals& operator=(const IgnoredFatalSignals&) = delete;

 private:
  FatalCleanupRegistration installed_;
  unsigned long long mask_ = 0;
};

// While it lives, SIGHUP and SIGTERM do not end the process at once: only the clean-ups
// registered for a deferred end run (a running child's group is ended), the signal is recorded,
// and the process goes on, so that its own clean-up (a server set's mapping and login) runs
// before it ends. Whoever made the scope then asks EndRequested and ends the process by the
// signal (TakeDefaultAction) once that clean-up is done. Scopes nest.
class DeferredEnd {
 public:
  DeferredEnd();
  ~DeferredEnd();
  DeferredEnd(const DeferredEnd&) = delete;
  DeferredEnd& operator=(const DeferredEnd&) = delete;

 private:
  FatalCleanupRegistration installed_;
};

// While it lives, the calling thread holds off the fatal signals sent from outside (all but
// those of a fault: SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS), and a first
// registration made meanwhile puts in the handlers of the faults alone: the rest go in when the
// scope ends, just before its mask goes back, so a signal sent meanwhile reaches them then. The
// terminal's first frame is drawn in one, so it does not wait for some fifty handlers. For a
// process of one thread (another thread would take the signal unhandled). Scopes nest.
class HandlersAfterFirstFrame {
 public:
  HandlersAfterFirstFrame();
  ~HandlersAfterFirstFrame();
  HandlersAfterFirstFrame(const HandlersAfterFirstFrame&) = delete;
  HandlersAfterFirstFrame& operator=(const HandlersAfterFirstFrame&) = delete;

 private:
  sigset_t saved_{};
};

// The first SIGHUP or SIGTERM that came during a DeferredEnd; 0 when none did.
int EndRequested() noexcept;

// Runs every registered clean-up now, as a fatal signal would, without ending the process
// (for an exit that does not unwind). Async-signal-safe.
void RunFatalCleanups(int sig) noexcept;

// Takes the default action of `sig` now (handling reset, the signal unblocked and raised): the
// end of the process for a fatal one, a stop for SIGTSTP. Async-signal-safe.
void TakeDefaultAction(int sig) noexcept;

// Whether `sig` is one of the signals the registry owns.
bool IsFatalSignal(int sig) noexcept;

}  // namespace lanrover::signals
