/*
 * Drives whole programs through PtySession and turns the times it returns into named samples. Each
 * run starts a fresh session and follows it to the program's end; the menu runs type keys on the
 * way, the last of them Esc. Where a key's effect is measured, the output size before it separates
 * old bytes from new ones.
 */
#include "Runs.h"

namespace lanrover::bench {

namespace {

constexpr const char* kEsc = "\x1B";
constexpr const char* kEnter = "\r";
constexpr const char* kChildWord = "LRCHILD-RAN";

// Down as a terminal sends it: ESC O B once the program has asked for application cursor keys
// (as ncursesw's keypad mode does), ESC [ B otherwise.
std::string DownKey(const std::string& output) {
  // The later switch wins: on at offset 10 and off at 50 gives ESC [ B, while an off that is
  // missing or earlier gives ESC O B.
  const std::size_t on = output.rfind("\x1B[?1h");
  const std::size_t off = output.rfind("\x1B[?1l");
  const bool application = on != std::string::npos && (off == std::string::npos || off < on);
  return application ? "\x1BOB" : "\x1B[B";
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

void RunMenu(const MenuProgram& program, Samples& samples) {
  PtySession session(program.launch);
  const auto frame =
      program.lastLine.empty() ? session.WaitIdle() : session.WaitFor(program.lastLine);
  const double cpuAtFrame = session.CpuMs();
  const auto ready = session.WaitIdle();
  samples.Add(program.name + ".frame", Ms(frame - session.Started()));
  samples.Add(program.name + ".ready", Ms(ready - session.Started()));
  samples.Add(program.name + ".readyCpu", session.CpuMs() - cpuAtFrame);
  samples.Add(program.name + ".rss", static_cast<double>(session.ResidentBytes()));
  if (program.movesBar) {
    // WaitIdle has left nothing unread, so growth from here on is the key's doing.
    const std::size_t before = session.Output().size();
    const auto down = session.Type(DownKey(session.Output()));
    const auto moved = session.WaitIdle();
    samples.Add(program.name + ".bar", static_cast<double>(session.Output().size() - before));
    samples.Add(program.name + ".down", Ms(moved - down));
  }
  // A pause of 0 just drains what is already pending.
  session.WaitQuiet(program.pause);
  const auto esc = session.Type(kEsc);
  samples.Add(program.name + ".esc", Ms(session.WaitExit() - esc));
}

std::string FirstFrame(const Launch& launch, const std::string& lastLine) {
  PtySession session(launch);
  session.WaitFor(lastLine);
  // The read that completed the line may have brought later bytes too, so the frame is cut at its
  // end.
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
  const std::size_t before = session.Output().size();
  const auto enter = session.Type(kEnter);
  const auto ran = session.WaitFor(kChildWord, before);
  // The first menu already put lastLine in the output, so the search for its redrawing starts at
  // the child's word.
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
  // The marker is awaited before the exit, since WaitExit reads on and would move the time of the
  // latest read past it.
  if (!marker.empty())
    samples.Add(name + ".marker", Ms(session.WaitFor(marker) - session.Started()));
  samples.Add(name + ".end", Ms(session.WaitExit() - session.Started()));
  // The status starts at -1 and stays negative when waitpid stored none.
  if (session.ExitStatus() < 0) throw std::runtime_error(name + ": no exit status");
}

}  // namespace lanrover::bench
