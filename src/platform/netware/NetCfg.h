#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/netware/NetFiles.h"

namespace lanrover::netware {

// The longest server, volume and user name compared: longer names are cut to this.
inline constexpr std::size_t kNameLength = 47;

struct VolumeConfig {
  std::string name;  // upper case
  std::filesystem::path directory;
};

struct ServerConfig {
  std::string name;  // upper case
  std::vector<VolumeConfig> volumes;
  std::filesystem::path bindery;
  int connections = 250;
  // How long an operation waits for the server's lock before it gives up with "server busy".
  std::chrono::milliseconds lockWait = FileLock::kDefaultWait;

  // Listed on the network: its SYS volume directory is there now.
  bool Up() const;
  const VolumeConfig* Volume(std::string_view name) const;
  // The server's connection table and the lock taken for it and for the bindery: beside it.
  std::filesystem::path ConnectionTable() const;
  std::filesystem::path LockFile() const;
};

struct NetworkConfig {
  std::filesystem::path file;  // empty: no NET.CFG, a network without servers
  std::string defaultServer;
  std::vector<ServerConfig> servers;

  const ServerConfig* Server(std::string_view name) const;
};

// A name as the network compares it: upper case, cut to kNameLength.
std::string NetName(std::string_view name);

// Reads NET.CFG text; file names it in messages and its folder anchors relative directories.
// Throws NetFileError naming the file and line of the first fault.
NetworkConfig ParseNetCfg(std::string_view text, const std::filesystem::path& file);
// A link is followed: the file is read where it leads, relative directories from there.
NetworkConfig LoadNetCfg(const std::filesystem::path& file);

// As LoadNetCfg, for a privileged lrnet: refused when the real user could change the file or
// its folder (unless that user is root).
NetworkConfig LoadTrustedNetCfg(const std::filesystem::path& file);

// Where this workstation's NET.CFG is: LANROVER_NET, else the program's directory, else
// /etc/lanrover/NET.CFG. None when there is none (LANROVER_NET set names it even when missing).
// privileged: the administrator's only, LANROVER_NET is not looked at (programDir must then be
// the real executable's, never what the caller says).
std::optional<std::filesystem::path> FindNetCfg(
    const std::filesystem::path& programDir, const std::map<std::string, std::string>& environment,
    bool privileged = false);

}  // namespace lanrover::netware
