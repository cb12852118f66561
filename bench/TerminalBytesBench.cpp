// What the terminal back end costs on the wire and in a whole process:
//   BM_BarMoveBytes     bytes sent when the bar moves one line on 80 x 25 (the screen rewritten
//                       with the bar one line down)
//   BM_PickListBarMoveBytes  the same through the window toolkit's pick list, driven by Down
//                       keys typed on the pty
//   BM_FirstFrameBytes  bytes of the first full frame of the main screen and the pick list
//   BM_Process/...      a process that opens the screen, draws a framed window and ends: ours
//                       (screen service, window toolkit, terminal back end) against a bare
//                       ncursesw program doing the same, both started afresh on a pty
// The process measures run this same binary as the child, with --child=ours or --child=bare.
#include <benchmark/benchmark.h>
#include <ncursesw/curses.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "config/ColorSets.h"
#include "platform/crt/Crt.h"
#include "platform/host/HostPlatform.h"
#include "platform/win/PickList.h"
#include "platform/win/Toolkit.h"
#include "platform/win/Window.h"
#include "platform/win/WindowOptions.h"
#include "support/PseudoTerminal.h"

namespace {

using namespace lanrover;

constexpr const char* kTerm = "xterm-256color";
constexpr int kItems = 12;
std::string selfPath;

// The launcher's main screen with the pick list of sets, the bar on `bar` (0-based).
void DrawMenu(crt::Crt& crt, const config::ColorSets& sets, int bar) {
  crt.TextAttr = sets.CSMenu.TextColor;
  crt.ClrScr(crt::Cell{178, sets.CSMenu.TextColor});
  crt.FastCenter("L A N R O V E R - " LANROVER_VERSION, 1, sets.CSMenu.HeaderColor);
  crt.FastCenter("[ENTER] = Run / [ESC] = Exit", 25, sets.CSMenu.HeaderColor);
  const std::string top = "\xD5" + std::string(61, '\xCD') + "\xB8";
  const std::string bottom = "\xD4" + std::string(61, '\xCD') + "\xBE";
  crt.FastWrite(top, {9, 4}, sets.CSStat.FrameColor);
  crt.FastWrite(bottom, {9, 5 + kItems}, sets.CSStat.FrameColor);
  for (int i = 0; i < kItems; ++i) {
    crt.FastWrite("\xB3", {9, 5 + i}, sets.CSStat.FrameColor);
    crt.FastWrite("\xB3", {71, 5 + i}, sets.CSStat.FrameColor);
  }
  for (int i = 0; i < kItems; ++i) {
    std::string item = " Application set number " + std::to_string(i + 1);
    item.resize(61, ' ');
    crt.FastWrite(item, {10, 5 + i}, i == bar ? sets.CSStat.SelItemColor : sets.CSStat.TextColor);
  }
  crt.HiddenCursor();
}

struct Terminal {
  testsupport::PseudoTerminal pty{{80, 25}, testsupport::StatusReports::Answered};
  host::HostPlatform host{"TerminalBytesBench", {pty.SlaveFd(), pty.SlaveFd(), kTerm}};
  crt::Crt& crt = host.Get().crt;
  config::ColorSets sets;
};

void BM_FirstFrameBytes(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    Terminal t;
    DrawMenu(t.crt, t.sets, 0);
    t.crt.Flush();
    bytes = t.pty.Take().size();
    t.host.Console().Release();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["limit"] = 16 * 1024;
}
BENCHMARK(BM_FirstFrameBytes)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BarMoveBytes(benchmark::State& state) {
  Terminal t;
  DrawMenu(t.crt, t.sets, 0);
  t.crt.Flush();
  t.pty.Take();
  int bar = 0;
  std::size_t most = 0;
  std::size_t total = 0;
  std::size_t moves = 0;
  for (auto _ : state) {
    const int next = (bar + 1) % kItems;
    DrawMenu(t.crt, t.sets, next);  // the whole screen rewritten; only two lines differ
    t.crt.Flush();
    const std::size_t bytes = t.pty.Take().size();
    most = std::max(most, bytes);
    total += bytes;
    ++moves;
    bar = next;
  }
  state.counters["bytes_max"] = static_cast<double>(most);
  state.counters["bytes_mean"] = static_cast<double>(total) / static_cast<double>(moves);
  state.counters["limit"] = 300;
}
BENCHMARK(BM_BarMoveBytes)->Iterations(10)->Unit(benchmark::kMillisecond);

class SetPickList : public win::PickList {
 public:
  using win::PickList::PickList;
  void ItemString(int item, win::PickMode, win::PickItemType&, std::string& text) override {
    text = " Application set number " + std::to_string(item);
  }
};

void BM_PickListBarMoveBytes(benchmark::State& state) {
  constexpr int kMoves = 10;
  for (auto _ : state) {
    Terminal t;
    crt::Mouse mouse(t.crt);
    win::Toolkit toolkit(t.crt, mouse);
    DrawMenu(t.crt, t.sets, -1);
    SetPickList list(toolkit);
    if (!list.InitAbstractDeluxe(10, 5, 70, 4 + kItems, t.sets.CSStat, 0x407, 60, 30,
                                 win::PickVertical, win::SingleChoice, 0x14)) {
      state.SkipWithError("the pick list cannot be built");
      return;
    }
    list.AddShadow(win::shBR, win::shSeeThru);
    list.AddScrollBar(win::frRR, 1, 30, t.sets.CSStat);
    list.Draw();
    t.crt.Flush();
    t.pty.Take();
    std::vector<std::size_t> moves;
    std::thread typist([&] {
      for (int i = 0; i < kMoves; ++i) {
        t.pty.Type("\x1B[B");
        moves.push_back(t.pty.Take().size());
      }
      t.pty.Type("\x1B");
    });
    list.Process();
    typist.join();
    std::size_t most = 0;
    std::size_t total = 0;
    for (const std::size_t bytes : moves) {
      most = std::max(most, bytes);
      total += bytes;
    }
    state.counters["bytes_max"] = static_cast<double>(most);
    state.counters["bytes_mean"] = static_cast<double>(total) / kMoves;
    state.counters["limit"] = 300;
  }
}
BENCHMARK(BM_PickListBarMoveBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

int ChildOurs() {
  host::HostPlatform host(selfPath.c_str());
  crt::Crt& crt = host.Get().crt;
  win::Toolkit& toolkit = host.Get().win;
  config::ColorSets sets;
  win::RawWindow window(toolkit);
  if (!window.InitCustom(20, 8, 60, 16, sets.CSStat, win::wBordered | win::wClear)) return 1;
  window.Draw();
  window.wFastCenter("A framed window", 4, sets.CSStat.TextColor);
  crt.Flush();
  return 0;
}

int ChildBare() {
  SCREEN* screen = newterm(kTerm, stdout, stdin);
  if (screen == nullptr) return 1;
  raw();
  noecho();
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  WINDOW* window = newwin(11, 43, 6, 18);
  wbkgd(window, COLOR_PAIR(1));
  box(window, 0, 0);
  mvwaddstr(window, 4, 13, "A framed window");
  wrefresh(window);
  endwin();
  delscreen(screen);
  return 0;
}

// Starts this binary as the child of the given kind on the pty and waits for its end.
void RunChild(testsupport::PseudoTerminal& pty, const char* kind) {
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    dup2(pty.SlaveFd(), 0);
    dup2(pty.SlaveFd(), 1);
    setenv("TERM", kTerm, 1);
    const std::string arg = std::string("--child=") + kind;
    execl(selfPath.c_str(), selfPath.c_str(), arg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void BM_Process(benchmark::State& state, const char* kind) {
  testsupport::PseudoTerminal pty{{80, 25}, testsupport::StatusReports::Answered};
  for (auto _ : state) RunChild(pty, kind);
  state.counters["bytes_per_run"] =
      static_cast<double>(pty.Take().size()) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_Process, ours, "ours")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Process, bare_ncursesw, "bare")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  selfPath = argv[0];
  if (argc == 2 && std::strcmp(argv[1], "--child=ours") == 0) return ChildOurs();
  if (argc == 2 && std::strcmp(argv[1], "--child=bare") == 0) return ChildBare();
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) selfPath.assign(buffer, static_cast<std::size_t>(n));
  unsetenv("NO_COLOR");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
