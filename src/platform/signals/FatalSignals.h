#pragma once

namespace lanrover::signals {

// A clean-up run from a signal handler, so it may only do async-signal-safe work. It gets the
// signal that ends the process and the context it was registered with.
using FatalCleanup = void (*)(int sig, void* context) noexcept;

// The one owner of the signals whose default action ends the process (the catchable ones, the
// real-time signals included). Clean-ups registered here run in the reverse order of their
// registration, each at most once; then the signal's default action is taken. The handlers it
// replaced are put back when the last clean-up is withdrawn, unless someone replaced ours since.
class FatalCleanupRegistration {
 public:
  FatalCleanupRegistration(FatalCleanup cleanup, void* context);
  ~FatalCleanupRegistration();
  FatalCleanupRegistration(const FatalCleanupRegistration&) = delete;
  FatalCleanupRegistration& operator=(const FatalCleanupRegistration&) = delete;

 private:
  int slot_;
};

// Runs every registered clean-up now, as a fatal signal would, without ending the process
// (for an exit that does not unwind). Async-signal-safe.
void RunFatalCleanups(int sig) noexcept;

// Whether `sig` is one of the signals the registry owns.
bool IsFatalSignal(int sig) noexcept;

}  // namespace lanrover::signals
