// Arbitrary bytes as a request to lrnet (which a set-group-id lrnet reads from any caller) and
// as its answer (which the launcher reads): read or refused with NetFileError; what is read is
// written back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/netware/HelperProtocol.h"
#include "platform/netware/NetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lanrover::netware;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const HelperRequest request = ParseHelperRequest(text);
    if (HelperArguments(request.op) != static_cast<int>(request.args.size())) std::abort();
    const std::string written = FormatHelperRequest(request);
    if (FormatHelperRequest(ParseHelperRequest(written)) != written) std::abort();
  } catch (const NetFileError&) {
  }
  try {
    const std::string written = FormatHelperAnswer(ParseHelperAnswer(text));
    if (FormatHelperAnswer(ParseHelperAnswer(written)) != written) std::abort();
  } catch (const NetFileError&) {
  }
  return 0;
}
