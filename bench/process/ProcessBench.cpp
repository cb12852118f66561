// The whole-process figures of the launcher, each beside its reference, measured in one run:
// every repetition starts every program once, in turns, and each figure is a median.
//   lrprocbench --lanrover PATH --helpers DIR [--reps N] [--strace]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BenchTree.h"
#include "MainFrame.h"
#include "Report.h"
#include "Runs.h"
#include "SyscallCount.h"

namespace {

namespace fs = std::filesystem;
using namespace lanrover::bench;

// Both BaseEnv and LauncherEnv carry this entry, so the launcher and the references write for the
// same terminal type.
constexpr const char* kTerm = "TERM=xterm-256color";
// The launcher's wait for the rest of an escape sequence, given to the references as ESCDELAY.
constexpr const char* kLauncherEscDelay = "ESCDELAY=50";
// The limits down to kSameStart are compared in Report, where each target is also spelled out as
// text ("ratio <= 1.0"). Change a limit and its text together, or the printed target and the
// verdict disagree. This one judges both the first frame and the Down key against dialog.
constexpr double kDialogRatio = 1.0;
constexpr double kBareRatio = 1.1;
constexpr double kExplosionCpuMs = 1.0;
// Applies to the launcher's extra time over the floor's extra time, both beyond 3 sets, and serves
// the 10,000 and the 100,000 list alike.
constexpr double kListRatio = 1.25;
// An absolute count, not a ratio: the calls of bare ncursesw are printed beside it but do not
// enter the verdict.
constexpr double kFrameCalls = 250;
constexpr double kMemoryRatio = 1.1;
// A program beside a big directory's entries starts as it does alone, within the spread.
constexpr double kBigDirStart = 1.05;
// An absolute limit. With an escape wait of 50 ms inside it, 10 ms are left for everything else up
// to the end of the process.
constexpr double kEscMs = 60;
constexpr double kShellRatio = 1.5;
constexpr double kBarBytes = 50;
// A start "the same" as in a small directory: within the run-to-run spread of a few percent.
constexpr double kSameStart = 1.10;
// Equal to BenchTree::kManySets, so that the two memory figures of the 10,000 row describe menus
// of the same length. Keep the two in step.
constexpr int kDialogManyItems = 10000;
// The first frames each repetition takes beyond those of the whole runs, every program in
// turns: a frame is a few milliseconds, and its median steadies with the count.
constexpr int kFrameRounds = 4;
// The turns' orders are drawn from this seed: every run of the bench takes the same ones.
constexpr std::mt19937::result_type kOrderSeed = 29;
// A key typed this long after the menu is up, as a person types it: the first frame's status
// query has had its whole bound to be answered.
constexpr std::chrono::milliseconds kHumanPause(300);

// What the command line asks for. Run and its jobs hold it by reference, so it has to live until
// Run returns.
struct Options {
  std::string lanrover;
  fs::path helpers;
  int reps = 15;
  bool strace = false;
  // Turns every launch that goes through `answering` in Run into one on a silent terminal. Those
  // started without it, such as the list floors, are unaffected.
  bool noAnswer = false;
};

// An option that needs a value but stands last fails its `hasValue` test and falls through to the
// usage error, just as an unknown option does.
Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--lanrover" && hasValue) {
      // Made absolute because the programs are started in directories of the scratch tree, where a
      // path relative to the bench's own directory would not resolve.
      options.lanrover = fs::absolute(argv[++i]).string();
    } else if (arg == "--helpers" && hasValue) {
      options.helpers = fs::absolute(argv[++i]);
    } else if (arg == "--reps" && hasValue) {
      // atoi gives 0 for text that is not a number. The lower bound turns that, and any negative
      // count, into one repetition, so the medians have something to work on.
      options.reps = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--strace") {
      options.strace = true;
    } else if (arg == "--no-answer") {
      options.noAnswer = true;
    } else {
      throw std::invalid_argument(
          "usage: lrprocbench --lanrover PATH --helpers DIR [--reps N] "
          "[--strace] [--no-answer]");
    }
  }
  if (options.lanrover.empty() || options.helpers.empty()) return ReadOptions(0, argv);
  return options;
}

// A reference program from the host, or empty when it is not installed.
std::string Installed(const char* name) {
  // The first executable match wins, in this order. The caller's PATH is not consulted, so a
  // private build elsewhere does not become the reference.
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    const std::string path = std::string(dir) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  // Run tests for the empty path and then queues none of that program's jobs.
  return {};
}

// HOME is the scratch tree, so a ~/.dialogrc of the user running the bench does not change what
// dialog draws.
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

// The menu of `items` items both references show, in a box the size of the launcher's pick
// list, named as the bench's sets are.
std::vector<std::string> MenuArgs(const std::string& program, int items = BenchTree::kFewSets) {
  // The numbers are the box's height, its width and the rows of the list, in the order dialog and
  // whiptail both take them. The list stays 3 rows high however many items follow.
  std::vector<std::string> args = {program, "--menu", "Sets", "12", "62", "3"};
  for (int i = 1; i <= items; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Application %05d", i);
    // Each item is a pair, a tag and its text. The text has the format BenchTree gives the NAME of
    // a set, so item 1 reads "Application 00001" in the references and in the launcher.
    args.push_back(std::to_string(i));
    args.emplace_back(name);
  }
  return args;
}

// Works on its own copy, so the caller's environment stays without ESCDELAY. ncurses reads the
// variable when it starts and uses it in place of its longer default.
std::vector<std::string> WithEscDelay(std::vector<std::string> env) {
  env.emplace_back(kLauncherEscDelay);
  return env;
}

// Takes the launch by value: the caller's own stays as it was and can still be started on an
// answering terminal.
Launch Silent(Launch launch) {
  launch.answers = false;
  return launch;
}

// Returns 0 when either median is missing, which looks like a real result, so the caller must test
// `ok`. The flag is only ever cleared here, never set, so one flag can gather several differences.
double Difference(const Samples& s, const std::string& a, const std::string& b, bool& ok) {
  const auto x = s.Median(a);
  const auto y = s.Median(b);
  ok = ok && x && y;
  return x && y ? *x - *y : 0;
}

// Empty when a side is missing or the divisor is 0, and AtMost passes that emptiness on. 6 ms
// against 8 ms gives 0.75.
std::optional<double> Ratio(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b || *b == 0) return std::nullopt;
  return *a / *b;
}

// Three outcomes: met, not met, and empty for no verdict, so a reference that was not measured
// does not count as a miss. A value equal to the limit meets it.
std::optional<bool> AtMost(const std::optional<double>& value, double limit) {
  if (!value) return std::nullopt;
  return *value <= limit;
}

// A set list's cost, the launcher's and the floor's, beyond the run with 3 sets; both empty when
// a run is missing or the floor did not grow. The launcher's is taken to its menu waiting for a
// key: the main screen is drawn before the list is read.
std::pair<std::optional<double>, std::optional<double>> ListCost(const Samples& s,
                                                                 const std::string& launcher,
                                                                 const std::string& floor) {
  bool ok = true;
  // The subtraction removes what both runs share: process start, main screen, stage delays. With
  // 150 ms to the menu for the long list and 110 ms for 3 sets, the list itself costs 40 ms.
  const double list = Difference(s, launcher + ".ready", "lanrover3.ready", ok);
  const double floorCost = Difference(s, floor + ".end", "floor3.end", ok);
  // A floor that did not grow would give a zero or negative ratio, and a negative one would pass
  // any upper limit.
  if (!ok || floorCost <= 0) return {};
  return {list, floorCost};
}

// The first two are filled only with --strace, and Report needs both for its per-file figure. The
// other two are asked for in every run.
struct CallCounts {
  std::optional<double> many;
  std::optional<double> few;
  std::optional<double> toFrame;
  std::optional<double> bareToFrame;
};

// Looks figures up as "<program>.<figure>", where the program part is the name its job has in Run;
// rename both together. A line with an empty first column sets the figure above it against another
// reference, and a line whose last field is {} is for information, without a verdict.
void Report(const Samples& s, const BenchTree& tree, int reps, bool noAnswer,
            const CallCounts& calls) {
  PrintHeader(reps);
  if (noAnswer) PrintNote("every pty is a terminal that does not answer status reports");
  const auto ours = s.Median("lanrover3.frame");
  PrintLine({"main screen, key line drawn (3 sets)", ours, "ms", "dialog --menu, frame complete",
             s.Median("dialog.frame"), "ratio <= 1.0",
             AtMost(Ratio(ours, s.Median("dialog.frame")), kDialogRatio)});
  PrintLine({"", ours, "ms", "bare ncursesw, same frame", s.Median("bare.frame"), "ratio <= 1.1",
             AtMost(Ratio(ours, s.Median("bare.frame")), kBareRatio)});
  // Replaying bytes already made shows the cost of starting a process and writing the frame, with
  // no screen library or launcher logic in it.
  PrintLine({"", ours, "ms", "static C writer, the same bytes", s.Median("raw.frame"), "", {}});
  PrintLine({"system calls to the first frame", calls.toFrame, "calls", "bare ncursesw, same frame",
             calls.bareToFrame, "<= 250", AtMost(calls.toFrame, kFrameCalls)});
  const auto bigDir = s.Median("bigbin.frame");
  PrintLine({"the same, the launcher beside 1,833 entries", bigDir, "ms",
             "the same binary in a folder of its own", s.Median("ownbin.frame"), "ratio <= 1.05",
             AtMost(Ratio(bigDir, s.Median("ownbin.frame")), kBigDirStart)});

  const auto cpu = s.Median("lanrover3.readyCpu");
  PrintLine({"explosion of the pick list: CPU (9 stages)", cpu, "ms", "none", std::nullopt,
             "<= 1.0 ms", AtMost(cpu, kExplosionCpuMs)});
  std::optional<double> sleeps;
  if (const auto ready = s.Median("lanrover3.ready"); ready && ours && cpu) {
    // Time from the frame to the waiting menu, less the CPU time spent. A frame at 5 ms, a menu at
    // 96 ms and 0.5 ms of CPU leave 90.5 ms, to be read beside the 90 ms of the delays.
    sleeps = *ready - *ours - *cpu;
  }
  PrintLine({"explosion of the pick list: not on a CPU",
             sleeps,
             "ms",
             "its stage delays, 9 x 10 ms",
             90.0,
             "the delays stay",
             {}});

  const auto down = s.Median("lanrover3.down");
  PrintLine({"Down key to its last byte", down, "ms", "dialog", s.Median("dialog.down"),
             "ratio <= 1.0", AtMost(Ratio(down, s.Median("dialog.down")), kDialogRatio)});
  PrintLine({"", down, "ms", "whiptail", s.Median("whiptail.down"), "", {}});
  const auto bar = s.Median("lanrover3.bar");
  PrintLine({"bytes for one move of the pick-list bar", bar, "B", "whiptail",
             s.Median("whiptail.bar"), "<= 50 B", AtMost(bar, kBarBytes)});
  PrintLine({"", bar, "B", "dialog", s.Median("dialog.bar"), "", {}});

  const auto [listValue, floorValue] = ListCost(s, "lanrover10k", "floor10k");
  PrintLine({"set list 10,000 files minus 3 (whole process)", listValue, "ms",
             "C floor: list and read, minus 3", floorValue, "ratio <= 1.25",
             AtMost(Ratio(listValue, floorValue), kListRatio)});
  // The difference over 9,997 files cancels the calls of starting and drawing: 49,985 more calls
  // come to 5.0 a file.
  if (calls.many && calls.few) {
    char text[128];
    std::snprintf(text, sizeof text, "system calls a set file (strace -c, 10,000 minus 3): %.1f",
                  (*calls.many - *calls.few) / (BenchTree::kManySets - BenchTree::kFewSets));
    PrintNote(text);
  }
  const auto [longValue, longFloorValue] = ListCost(s, "lanrover100k", "floor100k");
  PrintLine({"set list 100,000 long names sharing 4 letters", longValue, "ms",
             "C floor: list and read, minus 3", longFloorValue, "ratio <= 1.25",
             AtMost(Ratio(longValue, longFloorValue), kListRatio)});
  // Milliseconds times 1e3 are microseconds. 100 ms over 9,997 files is 10.00 us each, and so is
  // 1,000 ms over 99,997. A cost that grows faster than the list shows as a larger second number.
  if (listValue && longValue) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "a set file costs %.2f us among 10,000 and %.2f us among 100,000 long names",
                  *listValue * 1e3 / (BenchTree::kManySets - BenchTree::kFewSets),
                  *longValue * 1e3 / (BenchTree::kLongSets - BenchTree::kFewSets));
    PrintNote(text);
  }

  const auto esc = s.Median("lanrover3.esc");
  PrintLine({"Esc on the menu to the end of the process", esc, "ms", "whiptail",
             s.Median("whiptail.esc"), "<= 60 ms", AtMost(esc, kEscMs)});
  PrintLine({"", esc, "ms", "dialog", s.Median("dialog.esc"), "", {}});
  PrintLine({"", esc, "ms", "dialog, ESCDELAY=50", s.Median("dialog50.esc"), "", {}});
  PrintLine({"", esc, "ms", "bare ncursesw, ESCDELAY=50", s.Median("bare.esc"), "", {}});
  // The judged figure is the one whose Esc comes after kHumanPause. The line after it, with Esc at
  // once, has no target, because the key can then meet a query still waiting for its answer.
  const auto silentEsc = s.Median("silent3late.esc");
  PrintLine({"the same, terminal that does not answer", silentEsc, "ms",
             "the same terminal answering", esc, "<= 60 ms", AtMost(silentEsc, kEscMs)});
  PrintLine({"  ... Esc at once (first query unanswered)",
             s.Median("silent3.esc"),
             "ms",
             "the same terminal answering",
             esc,
             "",
             {}});

  const auto child = s.Median("child.marker");
  const auto start = s.Median("run.start");
  // The reference is the same small program started by a shell alone, so the ratio shows what
  // going through the launcher adds.
  PrintLine({"Enter on a set to the program's start", start, "ms", "sh -c program alone, start",
             child, "ratio <= 1.5", AtMost(Ratio(start, child), kShellRatio)});
  const auto silentStart = s.Median("silentrunlate.start");
  PrintLine({"the same, terminal that does not answer", silentStart, "ms",
             "sh -c program alone, start", child, "ratio <= 1.5",
             AtMost(Ratio(silentStart, child), kShellRatio)});
  PrintLine({"  ... Enter at once (first query unanswered)",
             s.Median("silentrun.start"),
             "ms",
             "sh -c program alone, start",
             child,
             "",
             {}});
  PrintLine({"the program's end to the menu",
             s.Median("run.back"),
             "ms",
             "none",
             std::nullopt,
             "no fixed wait",
             {}});
  PrintLine({"the same, terminal that does not answer",
             s.Median("silentrun.back"),
             "ms",
             "the same terminal answering",
             s.Median("run.back"),
             "",
             {}});

  const auto wide = s.Median("usage.wide.end");
  const auto narrow = s.Median("usage.narrow.end");
  PrintLine({"lanrover /? beside 10,000 entries", wide, "ms", "lanrover /? in a small directory",
             narrow, "ratio <= 1.10", AtMost(Ratio(wide, narrow), kSameStart)});
  PrintLine({"", wide, "ms", "dialog --version", s.Median("dialog.version.end"), "", {}});

  const auto rss = s.Median("lanrover3.rss");
  PrintLine({"resident memory at the menu, 3 sets", rss, "MB", "dialog --menu, 3 items",
             s.Median("dialog.rss"), "ratio <= 1.1",
             AtMost(Ratio(rss, s.Median("dialog.rss")), kMemoryRatio)});
  PrintLine({"resident memory at the menu, 10,000 sets",
             s.Median("lanrover10k.rss"),
             "MB",
             "dialog --menu, 10,000 items",
             s.Median("dialog10k.rss"),
             "",
             {}});
  // Worked out by BenchTree from record and string sizes, not measured. It tells how much of the
  // resident memory above the list can account for. MB here is 1e6 bytes.
  char text[96];
  std::snprintf(text, sizeof text, "the launcher's list of 10,000 items holds %.2f MB",
                static_cast<double>(tree.ManyListBytes()) / 1e6);
  PrintNote(text);
}

int Run(const Options& options) {
  // Declared first and so destroyed last: the launches and jobs below use paths in it, and its
  // destructor deletes the directory, frame file included, also when an exception leaves Run.
  const BenchTree tree(options.helpers, options.lanrover);
  const std::string dialog = Installed("dialog");
  const std::string whiptail = Installed("whiptail");
  // The key line is the last text the bare writer puts on its screen, so seeing it means that the
  // frame is there.
  const std::string lastLine = kKeys;
  const Launch few = Launcher(options, tree, BenchTree::FewSetsDos());
  const Launch many = Launcher(options, tree, BenchTree::ManySetsDos());
  const Launch longNames = Launcher(options, tree, BenchTree::LongSetsDos());
  // Only the program's path differs from `few`. Sets, environment and working directory stay the
  // same, so bigbin and ownbin differ in nothing but the directory the binary lies in.
  Launch bigBin = few;
  bigBin.argv.front() = tree.BigBinLauncher().string();
  Launch ownBin = few;
  ownBin.argv.front() = tree.OwnBinLauncher().string();
  const std::vector<std::string> env = BaseEnv(tree);
  const std::string cwd = tree.Root().string();
  const auto helper = [&](const char* name) { return (options.helpers / name).string(); };

  const auto answering = [&](Launch launch) {
    return options.noAnswer ? Silent(std::move(launch)) : launch;
  };
  const std::vector<std::string> escEnv = WithEscDelay(env);
  // The static writer's frame is the launcher's own, taken once before the repetitions.
  const fs::path frameFile = tree.Root() / "frame.bytes";
  {
    // The inner block closes the stream, and so flushes it, before any job starts lrrawframe on
    // the file.
    std::ofstream out(frameFile, std::ios::binary);
    out << FirstFrame(answering(few), lastLine);
    if (!out) throw std::runtime_error("cannot write " + frameFile.string());
  }

  Samples samples;
  // The order is drawn again every round and every repetition: what ran just before a program
  // (a long list, an idle wait for an Esc) changes its start, so no program may always follow
  // the same one.
  std::mt19937 order(kOrderSeed);
  bool wideFirst = true;
  // The jobs capture the locals of Run by reference, so they must not outlive this call. The name
  // each one passes becomes the first part of its figures' keys in Report.
  std::vector<std::function<void()>> jobs = {
      [&] {
        // The flag after the last line is true for lanrover3, dialog and whiptail, the three
        // programs whose `down` and `bar` figures Report reads.
        RunMenu({"lanrover3", answering(few), lastLine, true}, samples);
      },
      [&] {
        RunMenu({"silent3", Silent(few), lastLine, false}, samples);
      },
      [&] {
        RunMenu({"silent3late", Silent(few), lastLine, false, kHumanPause}, samples);
      },
      [&] {
        RunMenu({"lanrover10k", answering(many), lastLine, false}, samples);
      },
      [&] {
        RunMenu({"lanrover100k", answering(longNames), lastLine, false}, samples);
      },
      [&] {
        RunMenu({"bigbin", answering(bigBin), lastLine, false}, samples);
      },
      [&] {
        RunMenu({"ownbin", answering(ownBin), lastLine, false}, samples);
      },
      [&] {
        RunMenu({"bare", answering({{helper("lrbareframe")}, escEnv, cwd}), lastLine, false},
                samples);
      },
      [&] {
        RunMenu({"raw", answering({{helper("lrrawframe"), frameFile.string()}, env, cwd}), lastLine,
                 false},
                samples);
      },
      [&] {
        // The floor gets the host path of the very directory the launcher reads through its DOS
        // path, so both go over the same files.
        RunToEnd("floor10k", {{helper("lrlistfloor"), tree.ManySetsHost()}, env, cwd}, samples);
      },
      [&] {
        RunToEnd("floor100k", {{helper("lrlistfloor"), tree.LongSetsHost()}, env, cwd}, samples);
      },
      [&] {
        // The base taken off both long floors in ListCost. Without it neither set-list row has a
        // value.
        RunToEnd("floor3", {{helper("lrlistfloor"), tree.FewSetsHost()}, env, cwd}, samples);
      },
      [&] { RunSet("run", answering(few), lastLine, samples); },
      [&] { RunSet("silentrun", Silent(few), lastLine, samples); },
      [&] { RunSet("silentrunlate", Silent(few), lastLine, samples, kHumanPause); },
      [&] {
        // The last argument is the text lrchild writes. Its arrival marks the program's start, the
        // shell's own start included.
        RunToEnd("child", {{"/bin/sh", "-c", helper("lrchild")}, env, cwd}, samples, "LRCHILD-RAN");
      },
      [&] {
        Launch wide = answering(few);
        wide.argv = {options.lanrover, "/?"};
        // The two launches differ only in the working directory, so a gap between them comes from
        // the entries around it.
        wide.cwd = tree.WideCwd();
        Launch narrow = wide;
        narrow.cwd = tree.NarrowCwd();
        // The second of the two starts right after the first: each goes first in every other
        // repetition.
        if (wideFirst) RunToEnd("usage.wide", wide, samples);
        RunToEnd("usage.narrow", narrow, samples);
        if (!wideFirst) RunToEnd("usage.wide", wide, samples);
        wideFirst = !wideFirst;
      },
  };
  if (!dialog.empty()) {
    jobs.push_back([&] {
      RunMenu({"dialog", answering({MenuArgs(dialog), env, cwd}), "", true}, samples);
    });
    jobs.push_back([&] {
      // The same menu as "dialog" but for ESCDELAY, which puts its Esc figure on the launcher's
      // terms. The plain one keeps dialog's own wait.
      RunMenu({"dialog50", answering({MenuArgs(dialog), escEnv, cwd}), "", false}, samples);
    });
    jobs.push_back([&] {
      RunMenu(
          {"dialog10k", answering({MenuArgs(dialog, kDialogManyItems), escEnv, cwd}), "", false},
          samples);
    });
    jobs.push_back([&] { RunToEnd("dialog.version", {{dialog, "--version"}, env, cwd}, samples); });
  }
  if (!whiptail.empty()) {
    jobs.push_back([&] {
      RunMenu({"whiptail", answering({MenuArgs(whiptail), env, cwd}), "", true}, samples);
    });
  }
  // The programs of the frame figures, each started again for its frame alone, in turns.
  std::vector<MenuProgram> frames = {
      {"lanrover3", answering(few), lastLine, true},
      {"bare", answering({{helper("lrbareframe")}, escEnv, cwd}), lastLine},
      {"raw", answering({{helper("lrrawframe"), frameFile.string()}, env, cwd}), lastLine},
      {"bigbin", answering(bigBin), lastLine},
      {"ownbin", answering(ownBin), lastLine},
  };
  if (!dialog.empty()) {
    // Must stay the same launch under the same name as in the jobs above, since the frames of both
    // feed one median.
    frames.push_back({"dialog", answering({MenuArgs(dialog), env, cwd}), "", true});
  }
  if (!whiptail.empty()) {
    frames.push_back({"whiptail", answering({MenuArgs(whiptail), env, cwd}), "", true});
  }
  jobs.push_back([&] {
    for (int round = 0; round < kFrameRounds; ++round) {
      // Reorders `frames` in place, with the generator that also orders the jobs. The draws
      // therefore depend on each other, but the fixed seed still repeats the whole sequence. With
      // 4 rounds and the whole run, a program gives 5 frames a repetition, 75 at the default 15.
      std::shuffle(frames.begin(), frames.end(), order);
      for (const MenuProgram& frame : frames) RunFrame(frame, samples);
    }
  });
  // Turns: every program once a repetition, in an order of its own.
  std::vector<std::size_t> turns(jobs.size());
  // Indices are shuffled rather than the jobs themselves. `turns` takes its size from `jobs`, so a
  // job pushed after this point would never run.
  std::iota(turns.begin(), turns.end(), 0);
  for (int rep = 0; rep < options.reps; ++rep) {
    std::shuffle(turns.begin(), turns.end(), order);
    for (const std::size_t job : turns) jobs[job]();
  }
  // Counting comes after the timed repetitions, so that tracing, which slows a program greatly,
  // does not disturb them.
  CallCounts calls;
  if (options.strace) {
    calls.many = CountSyscalls(answering(many), lastLine, cwd);
    calls.few = CountSyscalls(answering(few), lastLine, cwd);
  }
  calls.toFrame = CountSyscallsToFrame(answering(few), lastLine, cwd);
  calls.bareToFrame =
      CountSyscallsToFrame(answering({{helper("lrbareframe")}, escEnv, cwd}), lastLine, cwd);
  // Has to run while the tree still exists, as it asks it for the size of the item list.
  Report(samples, tree, options.reps, options.noAnswer, calls);
  if (dialog.empty()) PrintNote("dialog is not installed: its references are skipped");
  if (whiptail.empty()) PrintNote("whiptail is not installed: its references are skipped");
  // A missed target does not change the exit status: the verdicts are only in the printed lines.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Errors in the options, in building the tree and in a run all end here with status 1. Catching
  // them also unwinds Run, so the scratch tree is removed.
  try {
    return Run(ReadOptions(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lrprocbench: %s\n", error.what());
    return 1;
  }
}
