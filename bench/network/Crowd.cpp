#include "Crowd.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "platform/netware/NetFiles.h"

namespace lanrover::netbench {

namespace fs = std::filesystem;

namespace {

std::int64_t Nanoseconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

fs::path ResultFile(const fs::path& scratch, int k) {
  return scratch / ("worker" + std::to_string(k));
}

[[noreturn]] void Worker(int k, const fs::path& scratch, const std::string& lockName,
                         const std::function<Work(int)>& prepare, int ready, int go) {
  std::vector<LockHold> holds;
  netware::WatchLocks([&](const netware::LockUse& use) {
    if (use.file.filename() == lockName) {
      holds.push_back({Nanoseconds(use.asked), Nanoseconds(use.taken), Nanoseconds(use.released)});
    }
  });
  const Work work = prepare(k);
  char byte = 'R';
  if (::write(ready, &byte, 1) != 1) ::_exit(1);
  while (::read(go, &byte, 1) < 0) {
  }
  const std::int64_t start = SteadyNanoseconds();
  const netware::NetOutcome outcome = work.run();
  const std::uint16_t code = netware::Number(outcome.code);
  const std::int64_t end = SteadyNanoseconds();
  std::ofstream out(ResultFile(scratch, k));
  out << code << ' ' << start << ' ' << end << ' ' << holds.size() << '\n';
  for (const LockHold& hold : holds) {
    out << hold.asked << ' ' << hold.taken << ' ' << hold.released << '\n';
  }
  out << (code != 0 ? outcome.problem : std::string()) << '\n';
  out.close();
  ::_exit(out ? 0 : 1);
}

}  // namespace

std::int64_t SteadyNanoseconds() {
  return Nanoseconds(std::chrono::steady_clock::now());
}

void EndWithTheBench(pid_t bench) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != bench) ::_exit(1);
}

std::vector<WorkerResult> RunCrowd(int n, const fs::path& scratch, const std::string& lockName,
                                   const std::function<Work(int)>& prepare) {
  int ready[2];
  int go[2];
  if (::pipe(ready) != 0 || ::pipe(go) != 0) throw std::runtime_error("cannot make the barrier");
  std::cout.flush();
  std::vector<pid_t> workers;
  const pid_t bench = ::getpid();
  for (int k = 1; k <= n; ++k) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork worker " + std::to_string(k));
    if (pid == 0) {
      EndWithTheBench(bench);
      ::close(ready[0]);
      ::close(go[1]);
      try {
        Worker(k, scratch, lockName, prepare, ready[1], go[0]);
      } catch (const std::exception& error) {
        std::cerr << "worker " << k << ": " << error.what() << '\n';
        ::_exit(1);
      }
    }
    workers.push_back(pid);
  }
  ::close(ready[1]);
  ::close(go[0]);
  // Every worker ready (its network open), then all go at once: the end of the pipe.
  char byte = 0;
  for (int k = 0; k < n && ::read(ready[0], &byte, 1) == 1; ++k) {
  }
  ::close(go[1]);
  ::close(ready[0]);
  for (const pid_t pid : workers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  std::vector<WorkerResult> results;
  for (int k = 1; k <= n; ++k) {
    WorkerResult result;
    std::ifstream in(ResultFile(scratch, k));
    std::size_t count = 0;
    if (in >> result.code >> result.start >> result.end >> count) {
      result.holds.resize(count);
      for (LockHold& hold : result.holds) in >> hold.asked >> hold.taken >> hold.released;
      in.ignore(1);
      std::getline(in, result.problem);
    } else {
      result.code = 0xFFFF;
    }
    std::error_code ignored;
    fs::remove(ResultFile(scratch, k), ignored);
    results.push_back(std::move(result));
  }
  return results;
}

}  // namespace lanrover::netbench
