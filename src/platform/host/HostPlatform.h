#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/crt/Crt.h"
#include "platform/crt/Mouse.h"
#include "platform/crt/SystemClock.h"
#include "platform/dos/DosFiles.h"
#include "platform/exec/ExecSwap.h"
#include "platform/log/SysLog.h"
#include "platform/netware/HostNetwork.h"
#include "platform/terminal/TerminalConsole.h"
#include "platform/win/Toolkit.h"

namespace lanrover::host {

// The host factory: the one place that builds the real platform (the terminal back end, the
// system clock, the screen, mouse and window toolkit over them, the DOS services of this host,
// the exec service that runs real children, the network client factory and the system log). A drive
// setting it cannot read throws dos::DriveSettingError; the terminal is taken only at the first
// drawing.
class HostPlatform {
 public:
  explicit HostPlatform(const char* programPath, terminal::TerminalOptions options = {});
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  Platform& Get() { return platform_; }
  // The terminal itself, for what only a terminal has (its size, giving it back early).
  terminal::TerminalConsole& Console() { return console_; }
  // What is wrong with the network although a NET.CFG was found; empty when nothing is.
  std::vector<std::string> NetworkProblems() const { return network_->StartProblems(); }

 private:
  // The program's host path and the environment, read once for the network and the DOS layer.
  HostPlatform(const std::filesystem::path& program, std::map<std::string, std::string> environment,
               terminal::TerminalOptions options);

  crt::SystemClock clock_;
  terminal::TerminalConsole console_;
  crt::Crt crt_;
  crt::Mouse mouse_;
  win::Toolkit toolkit_;
  // Before the DOS services, which ask it for the mapped drives.
  std::unique_ptr<netware::HostNetwork> network_;
  dos::DosFiles dos_;
  exec::ExecSwap exec_;
  log::SysLog log_;
  Platform platform_;
};

}  // namespace lanrover::host
