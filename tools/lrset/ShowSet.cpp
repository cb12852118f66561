#include "ShowSet.h"

#include <filesystem>
#include <ostream>
#include <string_view>

#include "platform/crt/Cp437.h"
#include "platform/dos/DosFiles.h"
#include "setmenu/SetIniRecord.h"
#include "setmenu/SetMenu.h"

namespace lanrover::lrset {

namespace {

// Code page 437 text as UTF-8, control codes as their PC pictures: a set file's bytes never
// reach the terminal raw.
std::string ForTerminal(std::string_view text) {
  std::string out;
  for (char c : text) crt::AppendGlyphUtf8(out, static_cast<std::uint8_t>(c));
  return out;
}

// The same mask for every password, so that not even its length shows.
std::string Masked(const std::string& secret) {
  return secret.empty() ? "" : "********";
}

}  // namespace

int ShowSet(dos::DosFiles& dos, const std::string& file, std::ostream& out, std::ostream& err) {
  std::string dosPath = file;
  std::error_code error;
  if (std::filesystem::exists(file, error)) {
    const auto mapped = dos.DosPathOf(std::filesystem::absolute(file, error).lexically_normal());
    if (!mapped) {
      err << "lrset: no drive reaches " << file << '\n';
      return 1;
    }
    dosPath = *mapped;
  }
  setmenu::SetIniRecord r;
  if (!setmenu::ReadSetRecord(dos, dosPath, r)) {
    err << (dos.ExistFile(dosPath) ? "lrset: cannot read set file " : "lrset: no set file ") << file
        << '\n';
    return 1;
  }
  out << "Set Name       :" << ForTerminal(r.SetName) << '\n'
      << "Server Name    :" << ForTerminal(r.ServerName) << '\n'
      << "User Name      :" << ForTerminal(r.ObjectName) << '\n'
      << "Password       :" << Masked(r.Password) << '\n'
      << "Program Name   :" << ForTerminal(r.ProgName) << '\n'
      << "Root Path      :" << ForTerminal(r.RootPath) << '\n'
      << "Program        :" << ForTerminal(r.ExecProg) << '\n'
      << "Prog Password  :" << Masked(r.ProgPass) << '\n'
      << "Prog Command Ln:" << ForTerminal(r.ProgCmd) << '\n';
  return 0;
}

}  // namespace lanrover::lrset
