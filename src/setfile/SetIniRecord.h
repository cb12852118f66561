#pragma once

#include <string>

namespace lanrover::setfile {

// One set file as ReadSetRecord fills it: every value decoded, and all but CMDLINE upper-cased
// (the keys and their rules: SetKeys.h).
struct SetIniRecord {
  std::string SetName;     // the path passed to ReadSetFile, not read from the file
  std::string ServerName;  // SERVER; empty: no server connection
  std::string ObjectName;  // USER
  std::string Password;    // PASSWORD
  std::string ProgName;    // NAME: the menu line and the title screen
  std::string RootPath;    // ROOT
  std::string ExecProg;    // PROGRAM; empty: the command interpreter
  std::string ProgPass;    // PROGPASS
  std::string ProgCmd;     // CMDLINE, in the letter case it was written in
};

}  // namespace lanrover::setfile
