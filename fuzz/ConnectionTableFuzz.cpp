// Arbitrary bytes as a server's connection table: read or refused with NetFileError; what is
// read is written back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/netware/ConnectionTable.h"
#include "platform/netware/NetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lanrover::netware;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    ConnectionTable table = ParseConnectionTable(text, "fuzz.connections");
    const std::string written = FormatConnectionTable(table);
    if (FormatConnectionTable(ParseConnectionTable(written, "again")) != written) std::abort();
    const int free = table.LowestFree(1000);
    if (free != 0 && table.Find(free) != nullptr) std::abort();
  } catch (const NetFileError&) {
  }
  return 0;
}
