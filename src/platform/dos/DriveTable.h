#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lanrover::dos {

// A host directory in the form drive roots are kept and compared in: lexically normal, without
// a trailing "/" (except for "/" itself).
std::filesystem::path NormalRoot(const std::filesystem::path& dir);

struct Drive {
  std::filesystem::path root;  // absolute, lexically normal host directory
  bool removable = false;
};

// A LANROVER_DRIVES value that cannot be read; what() says which entry and why.
class DriveSettingError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The local drive letters and the host directories they stand for.
class DriveTable {
 public:
  // C: is the host root, so every host path is reachable as C:\...
  static DriveTable Default();
  // Reads a setting such as "C=/;D=/srv/data;A=/media/floppy,removable". Letters are A to Z in
  // either case, roots must be absolute; throws DriveSettingError on anything else.
  static DriveTable FromSetting(std::string_view setting);

  void Set(char letter, Drive drive);
  // Null when the letter is not in the table; the letter may be lower case.
  const Drive* Find(char letter) const;
  std::vector<char> Letters() const;

 private:
  std::map<char, Drive> drives_;
};

// A drive mapped by the network layer. A rooted drive's root is its mapped directory: ".." never
// climbs above it. A link on the drive is followed only while its target stays inside confine
// (its root when rooted, SYS:LOGIN for a connection without a login), else inside volume (when
// given), as a file server's share does.
struct NetworkDrive {
  char letter = 0;
  std::filesystem::path root;
  std::filesystem::path volume{};
  // Canonical when the drive was mapped, inside volume, and never made canonical again: a link
  // swapped into it since leads out of it.
  std::filesystem::path confine{};
  // Where a drive that is not rooted starts: DOS names below its root.
  std::vector<std::string> startDir{};
};

// The network drives of this workstation. Asked afresh on each use, so that a mapping made by
// another process is seen.
class NetworkDriveSource {
 public:
  virtual ~NetworkDriveSource();
  virtual std::vector<NetworkDrive> Drives() = 0;
  // A child this process waited for has ended: it may have mapped the first drives.
  virtual void ChildEnded() {}
};

}  // namespace lanrover::dos
