#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/LauncherUnitsFwd.h"
#include "platform/Platform.h"
#include "platform/netware/NetworkFactory.h"

namespace lanrover::program {

// The launcher's spine: the banner, the command line, and the main loop that alternates between
// the menu and the processing of a set, until the set menu's abort bit is on.
class LRUnit {
 public:
  LRUnit(Platform& platform, config::SetupDef& setup, dialogs::KvDialog& dialogs,
         dialogs::SwapUnit& swap, netware::NetworkFactory& network);

  // Ends with Halt{9} after the usage text; any halt of a set's processing passes through.
  void Main(const std::vector<std::string>& args);

  std::uint32_t lrOptions = 0;
  std::string clExecSet;
  std::string clSetDir;

 private:
  void ReadCmdLine(const std::vector<std::string>& args);
  [[noreturn]] void DisplayProgramInformation();

  Platform& platform_;
  config::SetupDef& setup_;
  dialogs::KvDialog& dialogs_;
  dialogs::SwapUnit& swap_;
  netware::NetworkFactory& network_;
};

}  // namespace lanrover::program
