#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/DosFiles.h"
#include "platform/dos/DriveTable.h"

namespace lanrover::testsupport {

// The whole of a host file, bytes as they are; empty when it cannot be read.
std::string FileText(const std::filesystem::path& file);

// A temporary host directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  // Made below parent instead of the system's temporary directory.
  explicit TempDir(const std::filesystem::path& parent);
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& Path() const { return path_; }
  // Creates a file (and its missing parent directories) below the directory.
  std::filesystem::path MakeFile(const std::filesystem::path& relative,
                                 std::string_view content = {});
  std::filesystem::path MakeDir(const std::filesystem::path& relative);

 private:
  std::filesystem::path path_;
};

struct TempDrivesOptions {
  bool withD = false;
  std::map<std::string, std::string> environment{};
  dos::NetworkDriveSource* network = nullptr;
  // Where the DOS services start: the directory startDir (made when missing) below the root of
  // startDrive, C: or D:.
  char startDrive = 'C';
  std::filesystem::path startDir{};
  // The program file: relative to the root of C:, or a host path that no drive reaches. It is
  // not made.
  std::filesystem::path programFile = "lanrover";
};

// A world of drives for one test: C: (and D: when asked) on temporary directories, and DOS file
// services whose current drive is C: at its root unless asked otherwise. The program file is
// C:\LANROVER unless asked otherwise.
class TempDrives {
 public:
  explicit TempDrives(TempDrivesOptions options = {});

  TempDir& C() { return c_; }
  TempDir& D() { return *d_; }
  // Files and directories on C:.
  std::filesystem::path MakeFile(const std::filesystem::path& relative,
                                 std::string_view content = {}) {
    return c_.MakeFile(relative, content);
  }
  std::filesystem::path MakeDir(const std::filesystem::path& relative) {
    return c_.MakeDir(relative);
  }
  const dos::DriveTable& Table() const { return table_; }
  dos::DosFiles& Dos() { return *dos_; }
  // A fresh DosFiles over the same drives and program file, as another process would see them.
  dos::DosFiles MakeDos(const std::filesystem::path& hostCwd) const;

 private:
  TempDir c_;
  std::unique_ptr<TempDir> d_;
  TempDrivesOptions options_;
  dos::DriveTable table_;
  std::unique_ptr<dos::DosFiles> dos_;
};

}  // namespace lanrover::testsupport
