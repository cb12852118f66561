// lrset: writes scrambled set-file values, shows set files as the launcher reads them and checks
// them before they are installed.
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "CheckSet.h"
#include "NetworkCheck.h"
#include "Scramble.h"
#include "ShowSet.h"
#include "buildinfo/BuildInfo.h"
#include "platform/dos/DosFiles.h"

namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  lrset scramble [TEXT]   print the scrambled \"!...\" form of TEXT for a set file;\n"
    "                          without TEXT it is read from standard input (not echoed\n"
    "                          on a terminal), which keeps a password off the command line\n"
    "  lrset show FILE.SET     print a set file as the launcher reads it, passwords masked\n"
    "  lrset check FILE.SET... report what the launcher would refuse, ignore or cut in each\n"
    "                          set file, as FILE:LINE: message (exit code 1 for any)\n"
    "  lrset --help | --version\n"
    "\n"
    "Scrambling is obfuscation, not encryption: it keeps a value from being read at a\n"
    "glance, but anyone with this program or the launcher can read it back. Protect set\n"
    "files that hold passwords with file permissions.\n"
    "Values are read in upper case, so TEXT comes back upper-cased. TEXT must be printable\n"
    "ASCII; a value with other letters is written plain, in UTF-8.\n";

// The launcher of this host is installed beside lrset (a build tree) or in lib/lanrover of the
// same prefix: a NET.CFG there is the one it reads.
std::filesystem::path ProgramDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path installed = self.parent_path().parent_path() / "lib" / "lanrover";
  return std::filesystem::is_directory(installed, error) ? installed : self.parent_path();
}

// The caller picks stream and code: help that was asked for goes to standard output with 0, a
// wrong call to standard error with 2.
int Usage(std::ostream& out, int code) {
  out << kUsage;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lanrover;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "-h" || command == "--help" || command == "help") return Usage(std::cout, 0);
  if (command == "--version") {
    std::cout << buildinfo::VersionLine("lrset");
    return 0;
  }
  if (command == "scramble" && argc <= 3) {
    if (argc == 3) return lrset::Scramble(argv[2], std::cout, std::cerr);
    try {
      const auto text = lrset::ReadSecretLine(std::cerr);
      return text ? lrset::Scramble(*text, std::cout, std::cerr) : 1;
    } catch (const std::runtime_error& error) {
      // The guard that puts the terminal back on a signal could not be set up.
      std::cerr << "lrset: " << error.what() << '\n';
      return 1;
    }
  }
  if ((command == "show" && argc == 3) || (command == "check" && argc >= 3)) {
    try {
      dos::DosFiles files = dos::DosFiles::FromHost(argv[0]);
      if (command == "show") return lrset::ShowSet(files, argv[2], std::cout, std::cerr);
      const std::optional<netware::NetworkConfig> network =
          lrset::NetworkToCheck(ProgramDirectory(), std::cerr);
      return lrset::CheckSets(files, std::vector<std::string>(argv + 2, argv + argc), std::cout,
                              std::cerr, network ? &*network : nullptr);
    } catch (const dos::DriveSettingError& error) {
      std::cerr << "lrset: LANROVER_DRIVES: " << error.what() << '\n';
      return 1;
    }
  }
  return Usage(std::cerr, 2);
}
