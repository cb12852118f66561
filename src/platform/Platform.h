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
namespace exec {
class ExecService;
}  // namespace exec
namespace netware {
class NetworkFactory;
}  // namespace netware
namespace log {
class SystemLog;
}  // namespace log

// The host services the launcher runs on, handed down by reference. Two builders make it: the
// host factory (platform/host/HostPlatform.h) and each test's world (tests/support/TestWorld.h),
// with a headless screen, scripted input, a virtual clock, temporary drives, a recording exec
// and a recording log.
struct Platform {
  crt::Crt& crt;
  crt::Mouse& mouse;
  win::Toolkit& win;
  dos::DosFiles& dos;
  crt::Clock& clock;
  exec::ExecService& exec;
  netware::NetworkFactory& network;
  log::SystemLog& log;
};

}  // namespace lanrover
