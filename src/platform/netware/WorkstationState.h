#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/netware/LiveProcess.h"
#include "platform/netware/NetFiles.h"

namespace lanrover::netware {

struct StateConnection {
  std::string server;
  int slot = 0;
  std::string user;  // empty while attached without a login
  std::int64_t loginTime = 0;
  // Made by a launcher for a set, not by the user: it ends when no live process uses it.
  bool byLauncher = false;
  std::vector<ProcessId> users;  // the launchers that use it now

  bool UsedBy(const ProcessId& process) const;
};

struct StateMapping {
  char letter = 0;
  std::string server;
  std::string volume;
  std::string path;  // below the volume, DOS form without the leading "\" ("" for the root)
  bool rooted = true;
  std::filesystem::path directory;   // the mapped host directory
  std::filesystem::path volumeRoot;  // the host directory of the volume
  std::optional<ProcessId> owner;    // the launcher whose set made it; none for the user's own
  // Where the drive's paths stay: the mapped directory when rooted, SYS:LOGIN when mapped
  // without a login, else the volume; canonical when mapped. Empty in a state written before.
  std::filesystem::path confine{};
};

// This workstation's connections and drive mappings.
struct WorkstationState {
  std::vector<StateConnection> connections;
  std::vector<StateMapping> mappings;  // ascending letters

  StateConnection* Connection(std::string_view server);
  const StateConnection* Connection(std::string_view server) const;
  const StateMapping* Mapping(char letter) const;
};

// Throws NetFileError naming file and line when the text is truncated or garbage.
WorkstationState ParseWorkstationState(std::string_view text, const std::filesystem::path& file);
std::string FormatWorkstationState(const WorkstationState& state);

// The state's file in the workstation's state directory.
extern const std::string kStateFileName;
// What the state file of the held state directory holds; an empty state when there is none.
// stamp (when given) gets the version read, none when there is no file. Throws NetFileError
// naming file and line.
WorkstationState ReadWorkstationState(const NetDirectory& dir,
                                      std::optional<FileStamp>* stamp = nullptr);

// The workstation's state directory: LANROVER_STATE, else $XDG_RUNTIME_DIR/lanrover, else
// .lanrover/<host> in the user's home (the password database's, not HOME). Only its name: a
// launcher that never writes state leaves no directory.
std::filesystem::path StateDirectory(const std::map<std::string, std::string>& environment,
                                     const std::string& host);

// The state directory held open, none when it is not there (made 0700 first when make). Opened
// without following a link and checked on that descriptor, so every file of the state is opened
// in the directory checked. Throws NetFileError when it cannot be made, or is not a directory of
// this user that only this user may write: its state could be forged, so it is neither read nor
// written.
std::optional<NetDirectory> OpenStateDirectory(const std::filesystem::path& dir, bool make);
bool CheckStateDirectory(const std::filesystem::path& dir, bool make);
// The same refusals for what a stat of the state directory found.
void CheckStateDirectoryInfo(const std::filesystem::path& dir, const struct stat& info);
// How many times this process has opened a state directory by its name.
std::uint64_t StateDirectoryOpens();

}  // namespace lanrover::netware
