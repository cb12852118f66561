// lrnet: the workstation's utilities for the emulated NetWare network.

#include <sys/auxv.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Commands.h"
#include "Machine.h"
#include "buildinfo/BuildInfo.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/Environment.h"
#include "platform/netware/HostNetwork.h"
#include "platform/text/Strings.h"

namespace {

// Inside main the bare name kUsage means this text, while lrnet::kUsage is the exit code 2. The
// text goes to standard output when asked for, and to standard error after wrong usage.
constexpr std::string_view kUsage =
    "Usage:\n"
    "  lrnet slist                  the file servers, each with its state and free slots\n"
    "  lrnet whoami                 this workstation's connections\n"
    "  lrnet map                    the drives, each with its server path and host directory\n"
    "  lrnet map X: SERVER/VOL:PATH map drive X: rooted at PATH on the server\n"
    "  lrnet map del X:             remove the mapping of drive X:\n"
    "  lrnet path X:                the host directory of drive X:\n"
    "  lrnet login SERVER USER      attach to the server and log in\n"
    "  lrnet logout [SERVER]        log out of the server (of every server when none named)\n"
    "  lrnet setpass SERVER USER    set the user's password in the server's bindery\n"
    "  lrnet connections SERVER     every slot of the server: user, workstation host and user,\n"
    "                               login time\n"
    "  lrnet clear SERVER N         free slot N of the server (SUPERVISOR's password asked)\n"
    "  lrnet machine                one request of a launcher on standard input, its answer on\n"
    "                               standard output (see lrnet(1))\n"
    "  lrnet --help | --version\n"
    "\n"
    "Passwords are read from the terminal without echo, or one line each from standard input\n"
    "when it is not a terminal (setpass: the old password first when the user has one, then\n"
    "the new one). They are never taken from the command line or the environment.\n"
    "Exit codes: 0 done, 1 refused (the reason on standard error), 2 wrong usage.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace lanrover;
  // lrnet holds typed passwords: no core file, and no other process of the user reading its
  // memory. It starts no program, so both last for its whole life.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  // The program's own name is left out, so args[0] is the command. The tests below ask
  // args.empty() first, because args[0] does not exist in an empty list.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
    (args.empty() ? std::cerr : std::cout) << kUsage;
    // Running without arguments counts as wrong usage: text on standard error, exit code 2. Help
    // that was asked for is a success on standard output.
    return args.empty() ? lrnet::kUsage : lrnet::kDone;
  }
  if (args[0] == "--version") {
    std::cout << buildinfo::VersionLine("lrnet");
    return lrnet::kDone;
  }
  const std::map<std::string, std::string> environment = dos::HostEnvironment();
  // Installed set-group-id to the servers' group, lrnet is their only writer: it then takes
  // nothing from its caller that names a server file, its own directory included.
  bool privileged = ::getauxval(AT_SECURE) != 0;
  // A network the caller names is the caller's own: worked as the caller, without the group.
  if (const auto named = environment.find("LANROVER_NET");
      privileged && named != environment.end() && !named->second.empty()) {
    // The group is given up before the user, since a process that has dropped its user rights may
    // no longer be allowed to change its group. Real, effective and saved ids are all set, so that
    // the old ones cannot be taken back later.
    if (::setresgid(::getgid(), ::getgid(), ::getgid()) != 0 ||
        ::setresuid(::getuid(), ::getuid(), ::getuid()) != 0) {
      std::cerr << "lrnet: cannot give up the servers' group\n";
      return lrnet::kRefused;
    }
    // From here on the run counts as an ordinary one: the program directory comes from argv[0]
    // again, and the network is made without privilege. This must therefore come before both.
    privileged = false;
  }
  std::error_code noExe;
  // The caller chooses argv[0], so a privileged run asks the kernel's link to the running program
  // instead. With the error code passed, a failed read gives an empty path and not an exception.
  const std::filesystem::path programDir =
      privileged ? std::filesystem::read_symlink("/proc/self/exe", noExe).parent_path()
                 : dos::HostProgramPath(argv[0]).parent_path();
  // Handled before the network below is made, because ServeMachine makes its own once it knows the
  // launcher. With further arguments the command goes to Commands::Run like the others.
  if (args.size() == 1 && args[0] == "machine") {
    return lrnet::ServeMachine(programDir, environment, privileged);
  }
  const auto network = netware::MakeHostNetwork(programDir, environment, {false, {}, privileged});
  const auto drives = environment.find("LANROVER_DRIVES");
  // The default table stays in force when LANROVER_DRIVES is unset or empty. A setting that does
  // not parse ends the run, so no command works with drives the user did not mean.
  dos::DriveTable local = dos::DriveTable::Default();
  if (drives != environment.end() && !drives->second.empty()) {
    try {
      local = dos::DriveTable::FromSetting(drives->second);
    } catch (const dos::DriveSettingError& bad) {
      std::cerr << "lrnet: " << text::Shown(bad.what()) << '\n';
      return lrnet::kRefused;
    }
  }
  lrnet::SecretReader secrets(std::cerr);
  // Commands keeps references to the drive table and the secret reader, so both are declared
  // before it and live until main returns.
  lrnet::Commands commands(network->Network(), local, secrets, std::cout, std::cerr,
                           ::isatty(STDOUT_FILENO) == 1);
  const int code = commands.Run(args);
  if (code == lrnet::kUsage) std::cerr << kUsage;
  return code;
}
