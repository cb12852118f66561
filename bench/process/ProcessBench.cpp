// The whole-process figures of the launcher, each beside its reference, measured in one run:
// every repetition starts every program once, in turns, and each figure is a median.
//   lrprocbench --lanrover PATH --helpers DIR [--reps N] [--strace]
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchTree.h"
#include "MainFrame.h"
#include "Report.h"
#include "Runs.h"
#include "SyscallCount.h"

namespace {

namespace fs = std::filesystem;
using namespace lanrover::bench;

constexpr const char* kTerm = "TERM=xterm-256color";
constexpr double kMainScreenRatio = 1.0;
constexpr double kListRatio = 1.5;
constexpr double kEscMs = 60;
constexpr double kBarBytes = 50;
// A start "the same" as in a small directory: within the run-to-run spread of a few percent.
constexpr double kSameStart = 1.10;
// Resident memory counts whole pages, and the pick list keeps a little per item of its own.
constexpr double kSameMemory = 1.01;

struct Options {
  std::string lanrover;
  fs::path helpers;
  int reps = 15;
  bool strace = false;
};

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--lanrover" && hasValue) {
      options.lanrover = fs::absolute(argv[++i]).string();
    } else if (arg == "--helpers" && hasValue) {
      options.helpers = fs::absolute(argv[++i]);
    } else if (arg == "--reps" && hasValue) {
      options.reps = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--strace") {
      options.strace = true;
    } else {
      throw std::invalid_argument(
          "usage: lrprocbench --lanrover PATH --helpers DIR [--reps N] "
          "[--strace]");
    }
  }
  if (options.lanrover.empty() || options.helpers.empty()) return ReadOptions(0, argv);
  return options;
}

// A reference program from the host, or empty when it is not installed.
std::string Installed(const char* name) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    const std::string path = std::string(dir) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

std::vector<std::string> BaseEnv(const BenchTree& tree) {
  return {kTerm, "LANG=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + tree.Root().string()};
}

std::vector<std::string> LauncherEnv(const BenchTree& tree) {
  std::vector<std::string> env = BaseEnv(tree);
  env.push_back("LANROVER_DRIVES=C=" + tree.Root().string() + ";D=/");
  env.push_back("COMSPEC=D:\\BIN\\SH");
  return env;
}

Launch Launcher(const Options& options, const BenchTree& tree, const std::string& setDir) {
  return {{options.lanrover, "/Q", "/D" + setDir}, LauncherEnv(tree), tree.Root().string()};
}

// The three-item menu both references show, in a box the size of the launcher's pick list.
std::vector<std::string> MenuArgs(const std::string& program) {
  return {program, "--menu",
          "Sets",  "12",
          "62",    "3",
          "1",     "Application 00001",
          "2",     "Application 00002",
          "3",     "Application 00003"};
}

double Difference(const Samples& s, const std::string& a, const std::string& b, bool& ok) {
  const auto x = s.Median(a);
  const auto y = s.Median(b);
  ok = ok && x && y;
  return x && y ? *x - *y : 0;
}

void Report(const Samples& s, const BenchTree& tree, int reps,
            const std::optional<double>& manyCalls, const std::optional<double>& fewCalls) {
  PrintHeader(reps);
  const auto ours = s.Median("lanrover3.frame");
  const auto dialog = s.Median("dialog.frame");
  const auto met = [](const auto& value, const auto& test) -> std::optional<bool> {
    if (!value) return std::nullopt;
    return test(*value);
  };
  std::optional<bool> ahead;
  if (ours && dialog) ahead = *ours / *dialog < kMainScreenRatio;
  PrintLine({"main screen, last line drawn (3 sets)", ours, "ms", "dialog --menu, frame complete",
             dialog, "ratio < 1.0", ahead});
  PrintLine({"", ours, "ms", "bare ncursesw, same frame", s.Median("bare.frame"), "", {}});
  PrintLine({"", ours, "ms", "raw writer, same frame", s.Median("raw.frame"), "", {}});
  char ready[128];
  std::snprintf(ready, sizeof ready,
                "menu ready for a key (pick list exploded, 10 ms a stage): %.1f ms",
                s.Median("lanrover3.ready").value_or(0));
  PrintNote(ready);

  bool ok = true;
  const double list = Difference(s, "lanrover10k.frame", "lanrover3.frame", ok);
  const double floor = Difference(s, "floor10k.end", "floor3.end", ok);
  std::optional<bool> listMet;
  if (ok && floor > 0) listMet = list / floor <= kListRatio;
  PrintLine({"set list 10,000 files minus 3 (whole process)",
             ok ? std::optional(list) : std::nullopt, "ms", "C floor: list and read, minus 3",
             ok ? std::optional(floor) : std::nullopt, "ratio <= 1.5", listMet});
  if (manyCalls && fewCalls) {
    char text[128];
    std::snprintf(text, sizeof text, "system calls a set file (strace -c, 10,000 minus 3): %.1f",
                  (*manyCalls - *fewCalls) / (BenchTree::kManySets - BenchTree::kFewSets));
    PrintNote(text);
  }

  const auto esc = s.Median("lanrover3.esc");
  const auto escMet = met(esc, [](double v) { return v < kEscMs; });
  PrintLine({"Esc on the menu to the end of the process", esc, "ms", "whiptail",
             s.Median("whiptail.esc"), "< 60 ms", escMet});
  PrintLine({"", esc, "ms", "dialog", s.Median("dialog.esc"), "", {}});

  PrintLine({"Enter on a set to the program's start",
             s.Median("run.start"),
             "ms",
             "sh -c program alone, start",
             s.Median("child.marker"),
             "no fixed wait",
             {}});
  PrintLine({"the program's end to the menu",
             s.Median("run.back"),
             "ms",
             "none",
             std::nullopt,
             "no fixed wait",
             {}});

  const auto wide = s.Median("usage.wide.end");
  const auto narrow = s.Median("usage.narrow.end");
  std::optional<bool> same;
  if (wide && narrow) same = *wide / *narrow <= kSameStart;
  PrintLine({"lanrover /? beside 10,000 entries", wide, "ms", "lanrover /? in a small directory",
             narrow, "ratio <= 1.10", same});
  PrintLine({"", wide, "ms", "dialog --version", s.Median("dialog.version.end"), "", {}});

  const auto bar = s.Median("lanrover3.bar");
  const auto barMet = met(bar, [](double v) { return v <= kBarBytes; });
  PrintLine({"bytes for one move of the pick-list bar", bar, "B", "whiptail",
             s.Median("whiptail.bar"), "<= 50 B", barMet});
  PrintLine({"", bar, "B", "dialog", s.Median("dialog.bar"), "", {}});

  const auto many = s.Median("lanrover10k.rss");
  const auto few = s.Median("lanrover3.rss");
  std::optional<double> budget;
  if (few) budget = *few + static_cast<double>(tree.ManyListBytes());
  std::optional<bool> rssMet;
  if (many && budget) rssMet = *many <= *budget * kSameMemory;
  PrintLine({"resident memory at the menu, 10,000 sets", many, "MB", "3 sets + the list's own size",
             budget, "ratio <= 1.01", rssMet});
  char text[160];
  std::snprintf(text, sizeof text, "3 sets: %.2f MB; the list of 10,000 items: %.2f MB",
                few.value_or(0) / 1e6, static_cast<double>(tree.ManyListBytes()) / 1e6);
  PrintNote(text);
}

int Run(const Options& options) {
  const BenchTree tree(options.helpers);
  const std::string dialog = Installed("dialog");
  const std::string whiptail = Installed("whiptail");
  const std::string lastLine = kKeys;
  const Launch few = Launcher(options, tree, BenchTree::FewSetsDos());
  const Launch many = Launcher(options, tree, BenchTree::ManySetsDos());
  const std::vector<std::string> env = BaseEnv(tree);
  const std::string cwd = tree.Root().string();
  const auto helper = [&](const char* name) { return (options.helpers / name).string(); };

  Samples samples;
  std::vector<std::function<void()>> jobs = {
      [&] {
        RunMenu({"lanrover3", few, lastLine, true}, samples);
      },
      [&] {
        RunMenu({"lanrover10k", many, lastLine, false}, samples);
      },
      [&] {
        RunMenu({"bare", {{helper("lrbareframe")}, env, cwd}, lastLine, false}, samples);
      },
      [&] {
        RunMenu({"raw", {{helper("lrrawframe")}, env, cwd}, lastLine, false}, samples);
      },
      [&] {
        RunToEnd("floor10k", {{helper("lrlistfloor"), tree.ManySetsHost()}, env, cwd}, samples);
      },
      [&] {
        RunToEnd("floor3", {{helper("lrlistfloor"), tree.FewSetsHost()}, env, cwd}, samples);
      },
      [&] { RunSet("run", few, lastLine, samples); },
      [&] {
        RunToEnd("child", {{"/bin/sh", "-c", helper("lrchild")}, env, cwd}, samples, "LRCHILD-RAN");
      },
      [&] {
        Launch usage = few;
        usage.argv = {options.lanrover, "/?"};
        usage.cwd = tree.WideCwd();
        RunToEnd("usage.wide", usage, samples);
        usage.cwd = tree.NarrowCwd();
        RunToEnd("usage.narrow", usage, samples);
      },
  };
  if (!dialog.empty()) {
    jobs.push_back([&] { RunMenu({"dialog", {MenuArgs(dialog), env, cwd}, "", true}, samples); });
    jobs.push_back([&] { RunToEnd("dialog.version", {{dialog, "--version"}, env, cwd}, samples); });
  }
  if (!whiptail.empty()) {
    jobs.push_back([&] {
      RunMenu({"whiptail", {MenuArgs(whiptail), env, cwd}, "", true}, samples);
    });
  }
  // Turns: every program once a repetition, starting one later each time.
  for (int rep = 0; rep < options.reps; ++rep) {
    for (std::size_t i = 0; i < jobs.size(); ++i)
      jobs[(i + static_cast<std::size_t>(rep)) % jobs.size()]();
  }
  std::optional<double> manyCalls;
  std::optional<double> fewCalls;
  if (options.strace) {
    manyCalls = CountSyscalls(many, lastLine, cwd);
    fewCalls = CountSyscalls(few, lastLine, cwd);
  }
  Report(samples, tree, options.reps, manyCalls, fewCalls);
  if (dialog.empty()) PrintNote("dialog is not installed: its references are skipped");
  if (whiptail.empty()) PrintNote("whiptail is not installed: its references are skipped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(ReadOptions(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lrprocbench: %s\n", error.what());
    return 1;
  }
}
