#pragma once

#include <filesystem>
#include <string>

namespace lanrover::netbench {

// A network made for one run of the bench: NET.CFG with server FS1 (volume SYS with APPS, a
// thousand slots) and a bindery of `users` users, U1 to Un, all with the password "Secret" (one
// hash, computed once, on every line: the check costs the same as with hashes of their own).
// Made below `under`, removed with the object.
class BenchNetwork {
 public:
  BenchNetwork(const std::filesystem::path& under, int users);
  ~BenchNetwork();
  BenchNetwork(const BenchNetwork&) = delete;
  BenchNetwork& operator=(const BenchNetwork&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path NetCfg() const { return dir_ / "NET.CFG"; }
  // NET.CFG as a host that sees `under` at `mount` finds it.
  std::filesystem::path NetCfg(const std::filesystem::path& under,
                               const std::filesystem::path& mount) const;
  std::filesystem::path LockFile() const { return dir_ / "fs1.bindery.lock"; }
  static std::string User(int n) { return "U" + std::to_string(n); }

 private:
  std::filesystem::path dir_;
};

}  // namespace lanrover::netbench
