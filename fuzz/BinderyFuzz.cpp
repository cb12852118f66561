// Arbitrary bytes as a bindery: read or refused with NetFileError; what is read is written back
// to the same users.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/netware/Bindery.h"
#include "platform/netware/NetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lanrover::netware;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto users = ParseBindery(text, "fuzz.bindery");
    const auto again = ParseBindery(FormatBindery(users), "fuzz.bindery");
    if (again.size() != users.size()) std::abort();
    for (std::size_t i = 0; i < users.size(); ++i) {
      if (again[i].name != users[i].name || again[i].hash != users[i].hash) std::abort();
      if (FindUser(users, users[i].name) != &users[i]) std::abort();
    }
  } catch (const NetFileError&) {
  }
  return 0;
}
