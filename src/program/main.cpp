// The launcher's host: reads the command line, builds the platform of this host through the host
// factory and the launcher's units on it, and runs the program body.
// Messages go out through stdio: the iostreams and their locale would cost every start their
// set-up.
#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "buildinfo/BuildInfo.h"
#include "platform/crt/ConsoleDevice.h"
#include "platform/dos/DriveTable.h"
#include "platform/host/HostPlatform.h"
#include "platform/log/SystemLog.h"
#include "platform/signals/FatalSignals.h"
#include "platform/text/Strings.h"
#include "program/CommandLine.h"
#include "program/ExitCodes.h"
#include "program/ProgramBody.h"
#include "program/ProgramInformation.h"
#include "program/ProgramUnits.h"

namespace {

// The launcher could not start at all: no terminal, or a drive setting it cannot read.
constexpr int kCannotStart = 2;

int Run(const char* argv0, lanrover::program::CommandLine commandLine) {
  lanrover::host::HostPlatform host(argv0);
  // A faulty NET.CFG or a refused state directory makes every server set fail; the reason goes
  // before the screen, and into the log, where it stays.
  for (const std::string& problem : host.NetworkProblems()) {
    std::fprintf(stderr, "lanrover: %s\n", lanrover::text::Shown(problem).c_str());
    host.Get().log.Log(lanrover::log::Facility::User, lanrover::log::Severity::Error,
                       "network: " + problem);
  }
  lanrover::program::ProgramUnits units(host.Get(), std::move(commandLine));
  const int code = lanrover::program::Lanrover(units);
  host.Console().Release();
  // The popup has gone with the screen: the reason stays where the user and a script see it.
  if (lanrover::program::IsHaltCode(code)) {
    std::fprintf(stderr, "lanrover: %s\n", lanrover::program::HaltLine(code).c_str());
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // The launcher holds set and program passwords: no core of it and no reading of its memory by
  // other processes of the user. A program it starts is dumpable again (execve resets it).
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  // Default switches from the environment, as DOS programs read theirs (a login shell is given
  // no arguments); the command line's own come after them.
  const char* defaults = std::getenv("LANROVER");
  lanrover::program::CommandLine commandLine =
      lanrover::program::ReadCmdLine(lanrover::program::WithDefaultSwitches(
          defaults != nullptr ? defaults : "", std::vector<std::string>(argv + 1, argv + argc)));
  // Answered before anything else is set up: no terminal, drive or network is needed.
  if (commandLine.HelpRequested || commandLine.VersionRequested) {
    const std::string text = commandLine.HelpRequested
                                 ? lanrover::program::HelpText()
                                 : lanrover::buildinfo::VersionLine("lanrover");
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Every object of Run is gone, and with it the terminal given back, before a message here.
  try {
    const int code = Run(argv[0], std::move(commandLine));
    // Told to end by a hang-up or a termination while a server set ran: its clean-up is done
    // and the terminal given back, so the launcher now ends as that signal ends a process.
    if (const int sig = lanrover::signals::EndRequested(); sig != 0) {
      lanrover::signals::TakeDefaultAction(sig);
    }
    return code;
  } catch (const lanrover::crt::NoTerminal& error) {
    std::fprintf(stderr, "lanrover: %s\n", lanrover::text::Shown(error.what()).c_str());
  } catch (const lanrover::dos::DriveSettingError& error) {
    std::fprintf(stderr, "lanrover: %s\n", lanrover::text::Shown(error.what()).c_str());
  } catch (const std::exception& error) {
    // A fault while the fatal popup itself was shown: caught here, so that the terminal is given
    // back on the way out.
    std::fprintf(stderr, "lanrover: %s: %s\n",
                 lanrover::program::HaltLine(lanrover::program::kInternalFault).c_str(),
                 lanrover::text::Shown(error.what()).c_str());
    return lanrover::program::kInternalFault;
  }
  return kCannotStart;
}
