/*
 * Runs a built program through the shell with its streams redirected to the files in, out and err
 * of the scratch directory, then reads the results back. Those names are reused, so runs that
 * share a scratch directory must not overlap.
 */
#include "support/ToolRun.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lanrover::testsupport {

namespace {

namespace fs = std::filesystem;

// Inside single quotes the shell expands nothing. An embedded quote closes the string, adds an
// escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ToolOutcome RunTool(const std::string& name, const std::vector<std::string>& args,
                    const std::string& input, TempDir& scratch,
                    const std::map<std::string, std::string>& environment) {
  const fs::path tool =
      fs::path(LANROVER_BINARY_DIR) / (name == "lanrover" ? "src" : "tools") / name;
  // This marks the test as failed but does not stop it; the command below still runs.
  if (!fs::exists(tool)) ADD_FAILURE() << "build the " << name << " target first: " << tool;
  const fs::path base = scratch.Path();
  scratch.MakeFile("in", input);
  std::string command = "env";
  for (const auto& [setting, value] : environment) {
    command += value.empty() ? " -u " + Quoted(setting) : " " + Quoted(setting + "=" + value);
  }
  command += " " + Quoted(tool.string());
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " <" + Quoted((base / "in").string()) + " >" + Quoted((base / "out").string()) +
             " 2>" + Quoted((base / "err").string());
  const int status = std::system(command.c_str());
  ToolOutcome outcome;
  // A run that did not end by exiting, such as one ended by a signal, gives -1.
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = Slurp(base / "out");
  outcome.err = Slurp(base / "err");
  return outcome;
}

}  // namespace lanrover::testsupport
