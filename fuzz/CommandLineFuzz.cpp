// Arbitrary argument lists for the command line reader: the input is split into arguments at
// NUL bytes, the first being the LANROVER setting of default switches. The reader must never
// crash and never hand back more than its limits allow; the setting never names a set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  const std::string setting = args.front();
  args.erase(args.begin());
  const lanrover::program::CommandLine line =
      lanrover::program::ReadCmdLine(lanrover::program::WithDefaultSwitches(setting, args));
  if (args.empty() && !line.clExecSet.empty()) std::abort();
  if (line.clExecSet.size() > lanrover::program::kMaxArgument) std::abort();
  if (line.MainDir && line.MainDir->size() > lanrover::program::kMaxMainDir) std::abort();
  if (!line.clExecSet.empty() && (line.clExecSet.front() == '/' || line.clExecSet.front() == '-'))
    std::abort();
  return 0;
}
