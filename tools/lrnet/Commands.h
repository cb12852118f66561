#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "Secret.h"
#include "platform/dos/DriveTable.h"
#include "platform/netware/EmulatedNetwork.h"

namespace lanrover::lrnet {

// Exit codes: done, refused (the completion code and its meaning on standard error), wrong
// usage.
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;
inline constexpr int kUsage = 2;

// The workstation utilities over one network. Each command prints its results on out and its
// refusals on err, and returns the exit code. Outside text reaches a terminal escaped (a path
// too when out is one: outIsTerminal); a script reading out through a pipe gets the raw path.
class Commands {
 public:
  Commands(netware::EmulatedNetwork& network, const dos::DriveTable& localDrives,
           SecretReader& secrets, std::ostream& out, std::ostream& err, bool outIsTerminal = false);

  int Run(const std::vector<std::string>& args);

 private:
  int Slist();
  int Whoami();
  int MapList();
  int Map(const std::string& drive, const std::string& target);
  int MapDelete(const std::string& drive);
  int Path(const std::string& drive);
  int Login(const std::string& server, const std::string& user);
  int Logout(const std::string& server);
  int Setpass(const std::string& server, const std::string& user);
  int Connections(const std::string& server);
  int Clear(const std::string& server, const std::string& number);

  int Refused(const std::string& what, const netware::NetOutcome& outcome);
  // The network's files failed it: the reason, exit code 1.
  int Problem(const std::string& problem);

  netware::EmulatedNetwork& network_;
  const dos::DriveTable& localDrives_;
  SecretReader& secrets_;
  std::ostream& out_;
  std::ostream& err_;
  bool outIsTerminal_;
};

// "X:" or "X" as an upper-case letter; 0 for anything else.
char DriveLetter(const std::string& text);

}  // namespace lanrover::lrnet
