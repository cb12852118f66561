// Terminal input: any bytes decode without a crash, consume what they say, and give only
// well-formed events (mouse cells on the screen).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/crt/KeyDecoder.h"

using lanrover::crt::DecodeInput;
using lanrover::crt::InputEvent;

namespace {

void Check(std::string_view bytes, bool final) {
  const auto decoded = DecodeInput(bytes, final);
  if (decoded.consumed > bytes.size()) std::abort();
  if (final && decoded.consumed != bytes.size()) std::abort();
  for (const InputEvent& event : decoded.events) {
    if (event.kind == InputEvent::Kind::Resize) std::abort();
    if (event.kind == InputEvent::Kind::Mouse) {
      const auto& m = event.mouse;
      if (m.col < 1 || m.row < 1 || m.col > 255 || m.row > 255) std::abort();
    }
  }
  // Feeding the rest again, as the terminal does once more bytes come, is decoded the same.
  if (!final && decoded.consumed > 0) {
    Check(bytes.substr(decoded.consumed), false);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes, false);
  Check(bytes, true);
  return 0;
}
