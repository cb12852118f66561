// Takes the screen, draws, hands the terminal to a child and takes it back, as the launcher
// does around a program it runs. Keys move it on: any key after each screen; 'q' ends it.
//   SuspendProbe [CHILD-COMMAND]
// The child command (run by /bin/sh) defaults to one that prints a line and reports whether
// the terminal modes it was given are the user's own (canonical input with echo).
#include <cstdio>
#include <string>

#include "ShellChild.h"
#include "platform/crt/Crt.h"
#include "platform/host/HostPlatform.h"

namespace {

using lanrover::crt::Crt;

constexpr const char* kDefaultChild =
    "echo CHILD-OUTPUT; "
    "if stty -a | grep -q ' icanon' && stty -a | grep -q ' echo '; "
    "then echo CHILD-SANE-TTY; else echo CHILD-RAW-TTY; fi";

void DrawBox(Crt& crt, const std::string& title) {
  crt.TextAttr = 0x17;
  crt.ClrScr();
  const std::string top = "\xC9" + std::string(30, '\xCD') + "\xBB";
  const std::string side = "\xBA" + std::string(30, ' ') + "\xBA";
  const std::string bottom = "\xC8" + std::string(30, '\xCD') + "\xBC";
  crt.FastWrite(top, {25, 8}, 0x1F);
  for (int row = 9; row <= 11; ++row) crt.FastWrite(side, {25, row}, 0x1F);
  crt.FastWrite(bottom, {25, 12}, 0x1F);
  crt.FastCenter(title, 10, 0x1E);
  crt.HiddenCursor();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string child = argc > 1 ? argv[1] : kDefaultChild;
  std::fputs("probe: banner on standard output\n", stdout);
  std::fflush(stdout);
  try {
    lanrover::host::HostPlatform host(argv[0]);
    Crt& crt = host.Get().crt;
    lanrover::terminal::TerminalConsole& console = host.Console();
    crt.WriteConsole("probe: console text before the screen\r\n");
    DrawBox(crt, "PROBE SCREEN ONE");
    crt.ReadKeyWord();

    console.Suspend();
    RunShellChild(child);
    crt.WriteConsole("Press ANY key to Continue...\r\n");
    crt.ReadKeyWord();
    console.Resume();
    crt.ReInitCrt();

    DrawBox(crt, "PROBE SCREEN TWO");
    while ((crt.ReadKeyWord() & 0xFF) != 'q') {
    }
  } catch (const lanrover::crt::NoTerminal& error) {
    std::fprintf(stderr, "SuspendProbe: %s\n", error.what());
    return 2;
  }
  return 0;
}
