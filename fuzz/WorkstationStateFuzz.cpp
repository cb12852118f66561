// Arbitrary bytes as a workstation's state: read or refused with NetFileError; what is read is
// written back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/netware/NetFiles.h"
#include "platform/netware/WorkstationState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lanrover::netware;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const WorkstationState state = ParseWorkstationState(text, "fuzz.state");
    const std::string written = FormatWorkstationState(state);
    if (FormatWorkstationState(ParseWorkstationState(written, "again")) != written) std::abort();
    for (const StateMapping& mapping : state.mappings) {
      if (mapping.letter < 'A' || mapping.letter > 'Z') std::abort();
      if (!mapping.directory.is_absolute()) std::abort();
    }
  } catch (const NetFileError&) {
  }
  return 0;
}
