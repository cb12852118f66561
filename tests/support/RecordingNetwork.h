#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/DriveTable.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetworkFactory.h"
#include "support/TempDrives.h"

namespace lanrover::testsupport {

// A network for the launcher's tests. Its clients answer from `script` and write every call,
// with its arguments, to `calls` (one line each, such as "MapDrive(Y,SYS:APPS,FS1,0,1,1)";
// Booleans as 0 and 1, a client's destruction as "destroyed"). A successful MapDrive makes the
// letter a drive of the DOS services that use this network as their NetworkDriveSource, rooted
// in a temporary directory that stands for the server's volumes; DeleteDriveMapping removes it.
class RecordingNetwork : public netware::NetworkFactory, public dos::NetworkDriveSource {
 public:
  struct Script {
    bool init = true;
    std::set<std::string> servers{"FS1"};            // the servers FileServerExists lists
    std::uint16_t connection = 0;                    // GetConnectionNumberOnServer
    netware::CompletionCode login = netware::kDone;  // AutoLogin
    netware::CompletionCode map = netware::kDone;    // MapDrive
  };

  std::unique_ptr<netware::MiscFuncOBJ> MakeClient() override;
  std::vector<dos::NetworkDrive> Drives() override;
  void KeepForUser() override { calls.push_back("KeepForUser"); }

  // A letter mapped before the launcher runs, rooted at a directory of its own.
  void PreMap(char letter);
  // The host directory that a mapping of serverPath is rooted at (made by MapDrive).
  std::filesystem::path VolumeDir(const std::string& serverPath) const;
  // The calls whose text begins with `name`.
  std::vector<std::string> CallsOf(const std::string& name) const;
  bool Called(const std::string& name) const { return !CallsOf(name).empty(); }

  Script script;
  std::vector<std::string> calls;
  int clientsMade = 0;
  int clientsAlive = 0;
  std::map<char, std::filesystem::path> mapped;

 private:
  class Client;
  TempDir volumes_;
};

}  // namespace lanrover::testsupport
