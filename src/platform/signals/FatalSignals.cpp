#include "platform/signals/FatalSignals.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <csignal>
#include <stdexcept>

namespace lanrover::signals {

namespace {

// Terminal, swap file, child, network state: a handful at most.
constexpr int kSlots = 16;

struct Slot {
  FatalCleanup cleanup = nullptr;
  void* context = nullptr;
  bool alsoOnDeferredEnd = false;
};

// A signal handler reaches nothing but static storage; all of the registry lives here.
std::array<Slot, kSlots> gSlots{};
std::atomic<int> gUsed{0};        // slots [0, gUsed) may be taken
std::atomic<int> gRegistered{0};  // live registrations
std::atomic_flag gRunning = ATOMIC_FLAG_INIT;
std::array<struct sigaction, NSIG> gReplaced{};
std::array<bool, NSIG> gInstalled{};
// Scopes of DeferredEnd now alive, and the signal that came during one.
std::atomic<int> gDeferring{0};
std::atomic<int> gEndRequested{0};
// Scopes of IgnoredFatalSignals now alive, by signal.
std::array<std::atomic<int>, NSIG> gIgnoring{};
// Scopes of HandlersAfterFirstFrame now alive, and whether handlers wait for the last one's end.
int gHoldingOff = 0;
bool gHandlersWaiting = false;
static_assert(NSIG <= 65, "a signal mask of 64 bits holds every signal");

// The signals whose default action ends the process (with or without a core) and that can be
// caught. SIGKILL and SIGSTOP cannot be; SIGCHLD, SIGCONT, SIGURG and SIGWINCH are ignored by
// default; SIGTSTP, SIGTTIN and SIGTTOU stop.
constexpr std::array kClassic = {SIGHUP,
                                 SIGINT,
                                 SIGQUIT,
                                 SIGILL,
                                 SIGTRAP,
                                 SIGABRT,
                                 SIGBUS,
                                 SIGFPE,
                                 SIGUSR1,
                                 SIGSEGV,
                                 SIGUSR2,
                                 SIGPIPE,
                                 SIGALRM,
                                 SIGTERM,
                                 SIGXCPU,
                                 SIGXFSZ,
                                 SIGVTALRM,
                                 SIGPROF,
                                 SIGIO,
                                 SIGSYS
#ifdef SIGSTKFLT
                                 ,
                                 SIGSTKFLT
#endif
#ifdef SIGPWR
                                 ,
                                 SIGPWR
#endif
};

// What the process's own fault raises: delivered even while blocked (and then by the default
// action), so their handlers are never put off.
constexpr std::array kFaults = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

bool IsFault(int sig) {
  for (const int fault : kFaults) {
    if (fault == sig) return true;
  }
  return false;
}

template <class Visit>
void ForEachFatalSignal(Visit visit) {
  for (const int sig : kClassic) visit(sig);
  // SIGRTMAX is the wake signal (WakeSignal.h), which ends only a blocking call.
  for (int sig = SIGRTMIN; sig < SIGRTMAX; ++sig) visit(sig);
}

// The fatal signals that come from outside the process (all but the faults).
sigset_t SentSignals() {
  sigset_t sent;
  sigemptyset(&sent);
  ForEachFatalSignal([&sent](int sig) {
    if (!IsFault(sig)) sigaddset(&sent, sig);
  });
  return sent;
}

// C++ linkage keeps the handler inside this file: a C name would clash with any other one.
void RunDeferredEndCleanups(int sig) noexcept {
  if (gRunning.test_and_set()) return;
  for (int slot = gUsed.load() - 1; slot >= 0; --slot) {
    const Slot& taken = gSlots[static_cast<std::size_t>(slot)];
    if (taken.cleanup != nullptr && taken.alsoOnDeferredEnd) taken.cleanup(sig, taken.context);
  }
  gRunning.clear();
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
  const auto index = static_cast<std::size_t>(sig);
  if (gIgnoring[index].load() > 0) return;
  if ((sig == SIGHUP || sig == SIGTERM) && gDeferring.load() > 0) {
    int none = 0;
    gEndRequested.compare_exchange_strong(none, sig);
    RunDeferredEndCleanups(sig);
    return;
  }
  RunFatalCleanups(sig);
  // The handler ours replaced runs as it would have without us (a sanitizer's report, a host
  // program's own handling); the default action only when there was none.
  const struct sigaction& replaced = gReplaced[index];
  if ((replaced.sa_flags & SA_SIGINFO) != 0) {
    if (replaced.sa_sigaction != nullptr) replaced.sa_sigaction(sig, info, context);
    return;
  }
  if (replaced.sa_handler != SIG_DFL && replaced.sa_handler != SIG_IGN) {
    replaced.sa_handler(sig);
    return;
  }
  TakeDefaultAction(sig);
}

bool IsOurs(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == OnFatalSignal;
}

bool IsIgnored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// Registration and withdrawal happen outside handlers; the fatal signals are held off while the
// table changes, so a handler never sees half a change.
class BlockFatalSignals {
 public:
  BlockFatalSignals() {
    sigset_t all;
    sigemptyset(&all);
    ForEachFatalSignal([&all](int sig) { sigaddset(&all, sig); });
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
  }
  ~BlockFatalSignals() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  BlockFatalSignals(const BlockFatalSignals&) = delete;
  BlockFatalSignals& operator=(const BlockFatalSignals&) = delete;

 private:
  sigset_t saved_{};
};

// One call a signal: ours goes in and the replaced one comes back from the same call. A signal
// the launcher was started with ignored (nohup, a background job) cannot end it: it stays
// ignored rather than becoming fatal, at the cost of a second call for it alone. While a
// HandlersAfterFirstFrame lives, only the faults' go in now; the rest wait for its end.
void InstallHandlers(bool sentToo) {
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  sigfillset(&action.sa_mask);
  // The alternate stack, where there is one, lets a stack overflow be cleaned up too.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  const bool faultsOnly = !sentToo && gHoldingOff > 0;
  gHandlersWaiting = faultsOnly;
  ForEachFatalSignal([&action, faultsOnly, sentToo](int sig) {
    if (faultsOnly && !IsFault(sig)) return;
    if (sentToo && IsFault(sig)) return;
    const auto index = static_cast<std::size_t>(sig);
    gInstalled[index] = false;
    if (sigaction(sig, &action, &gReplaced[index]) != 0) return;
    if (IsIgnored(gReplaced[index])) {
      sigaction(sig, &gReplaced[index], nullptr);
      return;
    }
    gInstalled[index] = true;
  });
}

// One call a signal as well: the replaced handler goes back and ours comes back from the call;
// when it was no longer ours, someone installed a handler of their own over it, and theirs is
// put back in place.
void RestoreHandlers() {
  gHandlersWaiting = false;
  ForEachFatalSignal([](int sig) {
    const auto index = static_cast<std::size_t>(sig);
    if (!gInstalled[index]) return;
    gInstalled[index] = false;
    struct sigaction current {};
    if (sigaction(sig, &gReplaced[index], &current) != 0) return;
    if (!IsOurs(current)) sigaction(sig, &current, nullptr);
  });
}

void NothingToClean(int, void*) noexcept {}

}  // namespace

FatalCleanupRegistration::FatalCleanupRegistration(FatalCleanup cleanup, void* context,
                                                   bool alsoOnDeferredEnd) {
  BlockFatalSignals block;
  // Always above every live one, so that the reverse order is the reverse of registration; a
  // freed slot below the top is reused only once the slots above it are freed too.
  const int slot = gUsed.load();
  if (slot >= kSlots) throw std::length_error("too many fatal-signal clean-ups");
  gSlots[static_cast<std::size_t>(slot)] = {cleanup, context, alsoOnDeferredEnd};
  gUsed.store(slot + 1);
  slot_ = slot;
  if (gRegistered.fetch_add(1) == 0) InstallHandlers(false);
}

FatalCleanupRegistration::~FatalCleanupRegistration() {
  BlockFatalSignals block;
  gSlots[static_cast<std::size_t>(slot_)] = {};
  int used = gUsed.load();
  while (used > 0 && gSlots[static_cast<std::size_t>(used - 1)].cleanup == nullptr) --used;
  gUsed.store(used);
  if (gRegistered.fetch_sub(1) == 1) RestoreHandlers();
}

void RunFatalCleanups(int sig) noexcept {
  // A second fatal signal during the clean-ups (one of them faulting) must not start them over.
  if (gRunning.test_and_set()) return;
  for (int slot = gUsed.load() - 1; slot >= 0; --slot) {
    const Slot taken = gSlots[static_cast<std::size_t>(slot)];
    gSlots[static_cast<std::size_t>(slot)].cleanup = nullptr;
    if (taken.cleanup != nullptr) taken.cleanup(sig, taken.context);
  }
  gRunning.clear();
}

IgnoredFatalSignals::IgnoredFatalSignals(std::initializer_list<int> sigs)
    : installed_(NothingToClean, nullptr) {
  for (const int sig : sigs) {
    if (!IsFatalSignal(sig) || (mask_ & (1ULL << (sig - 1))) != 0) continue;
    mask_ |= 1ULL << (sig - 1);
    gIgnoring[static_cast<std::size_t>(sig)].fetch_add(1);
  }
}

IgnoredFatalSignals::~IgnoredFatalSignals() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if ((mask_ & (1ULL << (sig - 1))) != 0) gIgnoring[static_cast<std::size_t>(sig)].fetch_sub(1);
  }
}

DeferredEnd::DeferredEnd() : installed_(NothingToClean, nullptr) {
  gDeferring.fetch_add(1);
}

DeferredEnd::~DeferredEnd() {
  gDeferring.fetch_sub(1);
}

HandlersAfterFirstFrame::HandlersAfterFirstFrame() {
  const sigset_t sent = SentSignals();
  pthread_sigmask(SIG_BLOCK, &sent, &saved_);
  ++gHoldingOff;
}

HandlersAfterFirstFrame::~HandlersAfterFirstFrame() {
  if (--gHoldingOff == 0 && gHandlersWaiting) {
    BlockFatalSignals block;
    gHandlersWaiting = false;
    // A signal sent meanwhile waits, blocked, and meets its clean-up once the mask goes back.
    if (gRegistered.load() > 0) InstallHandlers(true);
  }
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

int EndRequested() noexcept {
  return gEndRequested.load();
}

void TakeDefaultAction(int sig) noexcept {
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}

bool IsFatalSignal(int sig) noexcept {
  bool found = false;
  ForEachFatalSignal([&found, sig](int fatal) { found = found || fatal == sig; });
  return found;
}

}  // namespace lanrover::signals
