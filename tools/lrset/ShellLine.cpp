#include "ShellLine.h"

#include <filesystem>
#include <optional>

#include "platform/dos/DosFiles.h"
#include "platform/dos/Environment.h"
#include "platform/exec/ShellText.h"
#include "platform/text/Paths.h"
#include "setfile/SetIniRecord.h"

namespace lanrover::lrset {

ShellLine ShellLineOf(dos::DosFiles& dos, const setfile::SetIniRecord& set) {
  const std::string comspec = dos.GetEnvironmentString("COMSPEC");
  std::filesystem::path interpreter = dos::kPosixShell;
  if (!comspec.empty()) interpreter = dos.HostPath(comspec).value_or(comspec);

  const std::string program = set.ExecProg.empty() ? dos.InteractiveShell() : set.ExecProg;
  // A local set's interpreter starts in its ROOT and is named there by its path.
  const bool inRoot = set.ExecProg.empty() && set.ServerName.empty() && !set.RootPath.empty() &&
                      dos.IsDirectory(set.RootPath);
  std::optional<std::string> hostName;
  if (dos.ExistFile(program)) {
    if (const auto host = dos.HostPath(program)) {
      hostName = inRoot ? host->string() : host->filename().string();
    }
  }
  // A program on a server's drive is found there when the set runs.
  if (!hostName) hostName = text::JustFilename(program);
  const std::string command = (inRoot ? program : text::JustFilename(program)) + " " + set.ProgCmd;
  const std::vector<std::string> args = exec::InterpreterArguments(interpreter, command, hostName);

  ShellLine line;
  line.interpreter = interpreter.string() + (args.empty() ? "" : " " + args[0]);
  if (args.size() > 1) line.command = args[1];
  for (const exec::ShellChange change : exec::ShellChanges(set.ProgCmd)) {
    line.changes.emplace_back(exec::Describe(change));
  }
  return line;
}

}  // namespace lanrover::lrset
