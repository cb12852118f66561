#pragma once

namespace lanrover {

namespace crt {
class Crt;
class Clock;
class Mouse;
}  // namespace crt
namespace win {
class Toolkit;
}  // namespace win
namespace dos {
class DosFiles;
}  // namespace dos

// The host services the launcher runs on, handed down by reference. Each test builds its own
// world: a headless screen with scripted input and a virtual clock, a temporary drive table.
struct Platform {
  crt::Crt& crt;
  crt::Mouse& mouse;
  win::Toolkit& win;
  dos::DosFiles& dos;
};

}  // namespace lanrover
