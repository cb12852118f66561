// lrnetbench: the network at site scale. Workstations (each a process with a state directory
// of its own) log in, map a drive and log out all at once, 1 to 1,000 of them, on one place
// (a local disk, a tmpfs, or two mounts of a shared file system); each row with its target.
//
//   lrnetbench [--place DIR] [--second MOUNT] [--states DIR] [--counts 1,10,...] [--quick]
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchNetwork.h"
#include "Crowd.h"
#include "LockFigures.h"
#include "platform/dos/DriveTable.h"
#include "platform/netware/Bindery.h"
#include "platform/netware/EmulatedNetwork.h"
#include "platform/netware/NetCfg.h"

namespace lanrover::netbench {
namespace {

namespace fs = std::filesystem;

struct Settings {
  fs::path place = "/tmp";
  fs::path second;  // the same place as a second host sees it; empty: one host
  fs::path states;  // the workstations' own state; empty: below the place's scratch
  std::vector<int> counts = {1, 10, 50, 200, 1000};
  bool quick = false;  // the site-scale bindery rows left out
};

void Row(const std::string& figure, const std::string& value, const std::string& target, bool met) {
  std::printf("%-58s %-26s %-22s %s\n", figure.c_str(), value.c_str(), target.c_str(),
              met ? "met" : "NOT MET");
  std::fflush(stdout);
}

void Figure(const std::string& figure, const std::string& value) {
  std::printf("%-58s %s\n", figure.c_str(), value.c_str());
  std::fflush(stdout);
}

std::string Fixed(double value, int digits, const std::string& unit = "") {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f%s", digits, value, unit.c_str());
  return text;
}

enum class Operation { Login, Map, Logout };
const char* Name(Operation op) {
  return op == Operation::Login ? "logins" : op == Operation::Map ? "mappings" : "logouts";
}

class Run {
 public:
  Run(const Settings& settings, int users)
      : settings_(settings), network_(settings.place, users), users_(users) {
    scratch_ = network_.Dir() / "scratch";
    fs::create_directories(scratch_);
    states_ = settings.states.empty() ? network_.Dir() / "states"
                                      : settings.states / network_.Dir().filename();
    fs::create_directories(states_);
  }
  ~Run() {
    std::error_code ignored;
    if (!settings_.states.empty()) fs::remove_all(states_, ignored);
  }

  std::vector<WorkerResult> Crowd(Operation op, int n) {
    return RunCrowd(n, scratch_, network_.LockFile().filename().string(), [&](int k) {
      auto network = std::make_shared<netware::EmulatedNetwork>(Options(k));
      Work work;
      const std::string user = BenchNetwork::User(1 + (k - 1) % users_);
      work.run = [network, op, user]() -> netware::NetOutcome {
        std::uint16_t slot = 0;
        std::string as;
        switch (op) {
          case Operation::Login:
            return network->AutoLogin(user, "Secret", "FS1", slot, as, false);
          case Operation::Map:
            return network->MapDrive('Y', "SYS:APPS", "FS1", true);
          case Operation::Logout:
            return network->LogoutAndDetachFromFileServer("FS1", 0);
        }
        return netware::CompletionCode{0xFFFF};
      };
      return work;
    });
  }

 private:
  netware::EmulatedNetwork::Options Options(int k) const {
    // Odd workstations on the first host, even ones on the second when there is one.
    const bool second = !settings_.second.empty() && k % 2 == 0;
    netware::EmulatedNetwork::Options options;
    options.config = netware::LoadNetCfg(second ? network_.NetCfg(settings_.place, settings_.second)
                                                : network_.NetCfg());
    options.stateDir = states_ / ("ws" + std::to_string(k));
    ::mkdir(options.stateDir.c_str(), 0700);
    options.localDrives = dos::DriveTable::Default();
    options.self = {second ? "bench-host2" : "bench-host1", ::geteuid(), options.stateDir.string()};
    return options;
  }

  const Settings& settings_;
  BenchNetwork network_;
  int users_;
  fs::path scratch_;
  fs::path states_;
};

struct PhaseFigures {
  int failed = 0;
  double last = 0;  // seconds from the start to the last one done
  double first = 0;
  LockFigures lock;
  std::string firstProblem;
};

PhaseFigures Summarise(const std::vector<WorkerResult>& results) {
  PhaseFigures figures;
  std::int64_t start = results.front().start;
  std::int64_t first = results.front().end;
  std::int64_t end = 0;
  for (const WorkerResult& result : results) {
    start = std::min(start, result.start);
    end = std::max(end, result.end);
    first = std::min(first, result.end);
    if (result.code != 0) {
      ++figures.failed;
      if (figures.firstProblem.empty()) {
        char code[16];
        std::snprintf(code, sizeof code, "%04Xh", result.code);
        figures.firstProblem = code + (": " + result.problem);
      }
    }
  }
  figures.last = static_cast<double>(end - start) / 1e9;
  figures.first = static_cast<double>(first - start) / 1e9;
  figures.lock = FiguresOf(results);
  return figures;
}

// How many password checks a second the machine's processors make, each its own process, with
// nothing else: the most any number of logins at once could reach.
double HashRate(unsigned processors) {
  const netware::BinderyUser user{"U1", netware::HashPassword("Secret")};
  constexpr int kEach = 12;
  const std::int64_t start = SteadyNanoseconds();
  std::vector<pid_t> children;
  const pid_t bench = ::getpid();
  for (unsigned i = 0; i < processors; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      EndWithTheBench(bench);
      for (int n = 0; n < kEach; ++n) netware::CheckPassword(user, "Secret");
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) ::waitpid(pid, nullptr, 0);
  const double seconds = static_cast<double>(SteadyNanoseconds() - start) / 1e9;
  return processors * kEach / seconds;
}

void Phases(const Settings& settings, const std::string& where) {
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  std::optional<double> loginRate;
  // The machine may be shared: the hashes alone are timed just before and just after the
  // thousand logins, and the rate compared with is the mean of the two.
  std::array<double, 2> hashes{};
  for (const int n : settings.counts) {
    Run run(settings, 10);
    for (const Operation op : {Operation::Login, Operation::Map, Operation::Logout}) {
      const bool rated = op == Operation::Login && n == 1000;
      if (rated) hashes[0] = HashRate(processors);
      const PhaseFigures f = Summarise(run.Crowd(op, n));
      if (rated) hashes[1] = HashRate(processors);
      const std::string label =
          std::string(Name(op)) + ", " + std::to_string(n) + " at once, " + where;
      Row(label + ": failed", std::to_string(f.failed) + " of " + std::to_string(n), "0",
          f.failed == 0);
      if (!f.firstProblem.empty()) Figure("  the first failure", f.firstProblem);
      const bool thousand = n >= 1000;
      Row(label + ": last done", Fixed(f.last, 2, " s") + " (first " + Fixed(f.first, 2, " s)"),
          thousand ? "under 60 s" : "-", !thousand || f.last < 60);
      Figure(label + ": a second", Fixed(n / f.last, 0, "/s"));
      if (rated) loginRate = n / f.last;
      if (n >= 50 && f.lock.holdsPerWorker > 0) {
        Row(label + ": lock idle while waited for", Fixed(100 * f.lock.idleShare, 1, "%"),
            "under 10%", f.lock.idleShare < 0.10);
        const double spread = f.lock.medianWait > 0 ? f.lock.worstWait / f.lock.medianWait : 0;
        Row(label + ": worst wait / median",
            Fixed(spread, 1, "x") + " (" + Fixed(1000 * f.lock.worstWait, 0, "/") +
                Fixed(1000 * f.lock.medianWait, 0, " ms)"),
            "under 3x", spread < 3);
        Figure(label + ": lock hand-over while waited for",
               Fixed(100 * f.lock.handoverShare, 1, "%"));
        const double queuedSpread =
            f.lock.medianQueuedWait > 0 ? f.lock.worstQueuedWait / f.lock.medianQueuedWait : 0;
        Figure(label + ": worst wait / median of the takes that queued",
               Fixed(queuedSpread, 1, "x") + " (" + Fixed(1000 * f.lock.worstQueuedWait, 0, "/") +
                   Fixed(1000 * f.lock.medianQueuedWait, 0, " ms)"));
        Figure(label + ": takes out of turn", Fixed(100 * f.lock.outOfTurnShare, 1, "%"));
        const double inTurnSpread =
            f.lock.medianInTurnWait > 0 ? f.lock.worstInTurnWait / f.lock.medianInTurnWait : 0;
        Figure(label + ": worst wait / median had they gone in turn",
               Fixed(inTurnSpread, 1, "x") + " (" + Fixed(1000 * f.lock.worstInTurnWait, 0, "/") +
                   Fixed(1000 * f.lock.medianInTurnWait, 0, " ms)"));
      }
      // A mapping changes nothing of the server's; a login and a logout change one slot.
      const double most = op == Operation::Map ? 0 : 1;
      Row(label + ": server lock holds each", Fixed(f.lock.holdsPerWorker, 2), Fixed(most, 0),
          f.lock.holdsPerWorker <= most + 1e-9);
      Figure(label + ": lock held, median", Fixed(1000 * f.lock.medianHold, 2, " ms"));
    }
  }
  if (loginRate) {
    const double mean = (hashes[0] + hashes[1]) / 2;
    Row("login rate, 1000 at once, " + where + ", of the hashes alone",
        Fixed(*loginRate, 0, "/s") + " of " + Fixed(mean, 0, "/s") + " (" +
            Fixed(hashes[0], 0, "/") + Fixed(hashes[1], 0, "/s)"),
        "at least 0.9", *loginRate >= 0.9 * mean);
  }
}

void SiteBindery(const Settings& settings, const std::string& where) {
  {
    Run run(settings, 10000);
    const PhaseFigures f = Summarise(run.Crowd(Operation::Login, 200));
    Row("logins, 200 at once, 10,000 users, " + where + ": failed",
        std::to_string(f.failed) + " of 200", "0", f.failed == 0);
    if (!f.firstProblem.empty()) Figure("  the first failure", f.firstProblem);
    Figure("logins, 200 at once, 10,000 users, " + where + ": last done", Fixed(f.last, 2, " s"));
  }
  // One login alone: what the bindery's size adds to it, and that it stays out of the lock.
  for (const int users : {10, 10000, 30000, 60000}) {
    std::vector<double> times;
    std::vector<double> held;
    for (int rep = 0; rep < 5; ++rep) {
      Run run(settings, users);
      const PhaseFigures f = Summarise(run.Crowd(Operation::Login, 1));
      times.push_back(f.last);
      held.push_back(f.lock.medianHold);
    }
    Figure("one login alone, " + std::to_string(users) + " users, " + where,
           Fixed(1000 * Median(times), 1, " ms") + ", lock held " +
               Fixed(1000 * Median(held), 2, " ms"));
  }
  // The bindery's own part of a login, read and parsed as a login does, on its own: the cost of
  // each user at 60,000 against that at 10,000. Linear is 1 but for the caches, which a
  // bindery six times larger outgrows; a check for a name given twice against the list (as
  // before) is 6.
  const std::string hash = netware::HashPassword("Secret");
  std::vector<std::pair<int, double>> parse;
  for (const int users : {10000, 60000}) {
    std::string text;
    for (int n = 1; n <= users; ++n) text += BenchNetwork::User(n) + ":" + hash + "\n";
    std::vector<double> times;
    for (int rep = 0; rep < 7; ++rep) {
      const std::int64_t start = SteadyNanoseconds();
      const auto parsed = netware::ParseBindery(text, "bindery");
      if (netware::FindUser(parsed, BenchNetwork::User(users)) == nullptr) return;
      times.push_back(static_cast<double>(SteadyNanoseconds() - start) / 1e9);
    }
    parse.push_back({users, Median(times) / users});
    Figure("the bindery of a login, " + std::to_string(users) + " users, parsed",
           Fixed(1000 * Median(times), 2, " ms"));
  }
  const double ratio = parse[1].second / parse[0].second;
  Row("the bindery of a login: the cost of a user at 60,000 / at 10,000", Fixed(ratio, 2),
      "under 2 (linear)", ratio < 2);
}

std::vector<int> Counts(const std::string& text) {
  std::vector<int> counts;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) counts.push_back(std::stoi(item));
  return counts;
}

}  // namespace
}  // namespace lanrover::netbench

int main(int argc, char** argv) {
  using namespace lanrover::netbench;
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "lrnetbench: " << arg << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--place") {
      settings.place = value();
    } else if (arg == "--second") {
      settings.second = value();
    } else if (arg == "--states") {
      settings.states = value();
    } else if (arg == "--counts") {
      settings.counts = Counts(value());
    } else if (arg == "--quick") {
      settings.quick = true;
    } else {
      std::cerr << "usage: lrnetbench [--place DIR] [--second MOUNT] [--states DIR] "
                   "[--counts 1,10,...] [--quick]\n";
      return 2;
    }
  }
  const std::string where = settings.place.string() + (settings.second.empty() ? "" : " (2 hosts)");
  std::printf("%-58s %-26s %-22s %s\n", "figure", "this run", "target", "");
  try {
    Phases(settings, where);
    if (!settings.quick) SiteBindery(settings, where);
  } catch (const std::exception& error) {
    std::cerr << "lrnetbench: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
