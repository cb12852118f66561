#include "ShowSet.h"

#include <optional>
#include <ostream>
#include <string_view>

#include "SetPath.h"
#include "ShellLine.h"
#include "config/IniTools.h"
#include "platform/crt/Cp437.h"
#include "platform/dos/DosFiles.h"
#include "setfile/SetFile.h"
#include "setfile/SetIniRecord.h"

namespace lanrover::lrset {

namespace {

// Code page 437 text as UTF-8, control codes as their PC pictures: a set file's bytes never
// reach the terminal raw.
// The same mask for every password, so that not even its length shows.
std::string Masked(const std::string& secret) {
  return secret.empty() ? "" : "********";
}

}  // namespace

int ShowSet(dos::DosFiles& dos, const std::string& file, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> mapped = SetFileDosPath(dos, file, err);
  if (!mapped) return 1;
  const std::string& dosPath = *mapped;
  setfile::SetIniRecord r;
  if (!setfile::ReadSetRecord(dos, dosPath, r)) {
    if (!dos.ExistFile(dosPath)) {
      err << "lrset: no set file " << file << '\n';
    } else if (const config::TIni ini(dos, dosPath); ini.Loaded()) {
      err << "lrset: " << file << " is not a set file: it has no [SETUP] section\n";
    } else {
      err << "lrset: cannot read set file " << file << '\n';
    }
    return 1;
  }
  // As the launcher shows them: values written in UTF-8 through the code page too; the name is
  // in the code page already.
  const auto shown = [](const std::string& value) {
    return crt::GlyphsUtf8(crt::Cp437Text(value));
  };
  out << "Set Name       :" << shown(r.SetName) << '\n'
      << "Server Name    :" << shown(r.ServerName) << '\n'
      << "User Name      :" << shown(r.ObjectName) << '\n'
      << "Password       :" << Masked(crt::Cp437Text(r.Password)) << '\n'
      << "Program Name   :" << crt::GlyphsUtf8(r.ProgName) << '\n'
      << "Root Path      :" << shown(r.RootPath) << '\n'
      << "Program        :" << shown(r.ExecProg) << '\n'
      << "Prog Password  :" << Masked(crt::Cp437Text(r.ProgPass)) << '\n'
      << "Prog Command Ln:" << shown(r.ProgCmd) << '\n';
  // The command line is shell text: what the interpreter gets, and what it makes of it.
  const ShellLine line = ShellLineOf(dos, r);
  std::string changes;
  for (const std::string& change : line.changes) changes += (changes.empty() ? "" : "; ") + change;
  out << "Interpreter    :" << shown(line.interpreter) << '\n'
      << "Shell command  :" << shown(line.command) << '\n'
      << "Shell changes  :"
      << (changes.empty() ? "nothing: the program gets the words as written" : changes) << '\n';
  return 0;
}

}  // namespace lanrover::lrset
