/*
 * Plays fixed scripts of keys against a program on its own PtySession and adds the times and sizes
 * seen to Samples, under the program's name and a suffix. A time is the difference between two
 * points the session returns, such as Type's and that of the wait after it. Keys are typed once
 * the program has been seen waiting for input, so a figure holds its reaction and not the rest of
 * its start-up. RunToEnd types nothing and just waits.
 */
#include "Runs.h"

namespace lanrover::bench {

namespace {

constexpr const char* kEsc = "\x1B";
constexpr const char* kEnter = "\r";
constexpr const char* kChildWord = "LRCHILD-RAN";

// A cursor key as a terminal sends it: ESC O and the letter once the program has asked for
// application cursor keys (as ncursesw's keypad mode does), ESC [ and the letter otherwise.
std::string CursorKey(const std::string& output, char letter) {
  // The later of the two switches counts: with "on" at offset 10 and "off" at 50 the mode is off
  // again, and Down is sent as ESC [ B.
  const std::size_t on = output.rfind("\x1B[?1h");
  const std::size_t off = output.rfind("\x1B[?1l");
  const bool application = on != std::string::npos && (off == std::string::npos || off < on);
  return std::string(application ? "\x1BO" : "\x1B[") + letter;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The pick list's bar moved down kBarMoves times, each after an Up that took it back, each
// Down's time recorded; the bytes of the first move.
std::size_t MoveBar(const MenuProgram& program, PtySession& session, Samples& samples) {
  std::size_t firstBytes = 0;
  for (int move = 0; move < kBarMoves; ++move) {
    if (move > 0) {
      session.Type(CursorKey(session.Output(), 'A'));
      // Lets the Up's redraw finish, so that none of its bytes or time falls to the Down that
      // follows.
      session.WaitIdle();
    }
    const std::size_t before = session.Output().size();
    const auto down = session.Type(CursorKey(session.Output(), 'B'));
    const auto moved = session.WaitIdle();
    if (move == 0) firstBytes = session.Output().size() - before;
    samples.Add(program.name + ".down", Ms(moved - down));
  }
  return firstBytes;
}

Clock::time_point WaitFrame(const MenuProgram& program, PtySession& session) {
  return program.lastLine.empty() ? session.WaitIdle() : session.WaitFor(program.lastLine);
}

}  // namespace

void RunMenu(const MenuProgram& program, Samples& samples) {
  PtySession session(program.launch);
  const auto frame = WaitFrame(program, session);
  // Read between the two waits, so readyCpu covers just the work after the frame. With an empty
  // lastLine the first wait already ran until idle, and the figure is close to zero.
  const double cpuAtFrame = session.CpuMs();
  const auto ready = session.WaitIdle();
  samples.Add(program.name + ".frame", Ms(frame - session.Started()));
  samples.Add(program.name + ".ready", Ms(ready - session.Started()));
  samples.Add(program.name + ".readyCpu", session.CpuMs() - cpuAtFrame);
  samples.Add(program.name + ".rss", static_cast<double>(session.ResidentBytes()));
  if (program.movesBar) {
    samples.Add(program.name + ".bar", static_cast<double>(MoveBar(program, session, samples)));
  }
  // Runs after the bar moves, so the pause lies directly before Esc; any output in it starts the
  // pause anew.
  session.WaitQuiet(program.pause);
  const auto esc = session.Type(kEsc);
  samples.Add(program.name + ".esc", Ms(session.WaitExit() - esc));
}

void RunFrame(const MenuProgram& program, Samples& samples) {
  PtySession session(program.launch);
  samples.Add(program.name + ".frame", Ms(WaitFrame(program, session) - session.Started()));
  if (program.movesBar) {
    // The last line can arrive before the program reads keys; without this wait the first Down
    // would also be charged for the remaining start-up.
    session.WaitIdle();
    MoveBar(program, session, samples);
  }
}

std::string FirstFrame(const Launch& launch, const std::string& lastLine) {
  PtySession session(launch);
  session.WaitFor(lastLine);
  // The read that completed the line may have brought more bytes, so the frame is cut at the
  // line's end: a 10-byte line found at 2000 gives 2010 bytes.
  const std::size_t end = session.Output().find(lastLine) + lastLine.size();
  std::string frame = session.Output().substr(0, end);
  session.WaitIdle();
  session.Type(kEsc);
  session.WaitExit();
  return frame;
}

void RunSet(const std::string& name, const Launch& launch, const std::string& lastLine,
            Samples& samples, std::chrono::milliseconds pause) {
  PtySession session(launch);
  session.WaitFor(lastLine);
  session.WaitIdle();
  session.WaitQuiet(pause);
  // Limits the search for the child's word to what came after Enter.
  const std::size_t before = session.Output().size();
  const auto enter = session.Type(kEnter);
  const auto ran = session.WaitFor(kChildWord, before);
  // The first frame already holds lastLine, so the search for the redrawn menu has to start at the
  // child's word. If one read brings both, the back time is 0.
  const std::size_t word = session.Output().find(kChildWord, before);
  const auto back = session.WaitFor(lastLine, word);
  samples.Add(name + ".start", Ms(ran - enter));
  samples.Add(name + ".back", Ms(back - ran));
  session.WaitIdle();
  session.Type(kEsc);
  session.WaitExit();
}

void RunToEnd(const std::string& name, const Launch& launch, Samples& samples,
              const std::string& marker) {
  PtySession session(launch);
  // Taken before WaitExit, which reads on to the end and would move the time of the last read past
  // the marker.
  if (!marker.empty())
    samples.Add(name + ".marker", Ms(session.WaitFor(marker) - session.Started()));
  samples.Add(name + ".end", Ms(session.WaitExit() - session.Started()));
  // The status is -1 until WaitExit has set it; a program that ends with a nonzero code still
  // counts as a run.
  if (session.ExitStatus() < 0) throw std::runtime_error(name + ": no exit status");
}

}  // namespace lanrover::bench
