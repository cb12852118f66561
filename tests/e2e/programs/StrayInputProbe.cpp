// Takes the screen and leaves the terminal's input unread until told to go on, so that what
// was sent meanwhile (mouse reports) still waits in the tty when the terminal is given back.
//   StrayInputProbe exit|child HOLD-FIFO
// It draws "STRAY PROBE READY", then waits for a line on HOLD-FIFO. With "exit" it gives the
// terminal back and prints "PROBE-GONE"; with "child" it hands the terminal to a child that
// reads one line and prints it as "CHILD-READ=[...]" (control bytes shown as ^X), then ends.
#include <cstdio>
#include <fstream>
#include <string>

#include "ShellChild.h"
#include "platform/crt/Crt.h"
#include "platform/host/HostPlatform.h"

namespace {

constexpr const char* kChild =
    "echo CHILD-WAITING; IFS= read -r line; printf 'CHILD-READ=[%s]\\n' \"$line\" | cat -v";

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "exit" && mode != "child") {
    std::fputs("usage: StrayInputProbe exit|child HOLD-FIFO\n", stderr);
    return 2;
  }
  try {
    lanrover::host::HostPlatform host(argv[0]);
    lanrover::crt::Crt& crt = host.Get().crt;
    lanrover::terminal::TerminalConsole& console = host.Console();
    crt.TextAttr = 0x17;
    crt.ClrScr();
    crt.FastCenter("STRAY PROBE READY", 10, 0x1E);
    crt.HiddenCursor();
    crt.Flush();
    std::string line;
    std::ifstream hold(argv[2]);
    std::getline(hold, line);
    if (mode == "child") {
      console.Suspend();
      RunShellChild(kChild);
      console.Resume();
    }
    console.Release();
  } catch (const lanrover::crt::NoTerminal& error) {
    std::fprintf(stderr, "StrayInputProbe: %s\n", error.what());
    return 2;
  }
  if (mode == "exit") std::puts("PROBE-GONE");
  return 0;
}
