#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/netware/LiveProcess.h"

namespace lanrover::netware {

// Who a workstation is: its host name, the user id it runs as and its state directory, so that
// two workstations of one user on one host hold different slots.
struct StationId {
  std::string host;
  uid_t uid = 0;
  std::string station;

  bool operator==(const StationId&) const = default;
};

// One taken slot of a server's connection table; an absent slot is free. What the slot needs
// for any workstation of its host to tell that nothing uses it any more: the boot its host was
// in when it was taken, and for a launcher's connection the launchers that use it.
struct ConnectionSlot {
  int number = 0;
  StationId holder;
  std::string user;  // empty while attached without a login
  std::int64_t loginTime = 0;
  std::string boot{};  // the holder host's boot id; empty when not known
  bool byLauncher = false;
  std::vector<ProcessId> users{};
};

struct ConnectionTable {
  std::vector<ConnectionSlot> slots;  // ascending numbers

  // The lowest number from 1 to connections that nobody holds; 0 when every one is taken.
  int LowestFree(int connections) const;
  ConnectionSlot* Find(int number);
  const ConnectionSlot* Find(int number) const;
  int Taken(int connections) const;
};

// Throws NetFileError naming file and line when the text is truncated or garbage.
ConnectionTable ParseConnectionTable(std::string_view text, const std::filesystem::path& file);
std::string FormatConnectionTable(const ConnectionTable& table);

}  // namespace lanrover::netware
