#include "platform/host/HostPlatform.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace lanrover::host {

namespace {

// The program's own directory, as the DOS services find it: that of the real executable.
std::filesystem::path ProgramDir(const char* programPath) {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error && programPath != nullptr) program = std::filesystem::absolute(programPath, error);
  return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace

HostPlatform::HostPlatform(const char* programPath, terminal::TerminalOptions options)
    : console_(std::move(options)),
      crt_(console_, clock_),
      mouse_(crt_),
      toolkit_(crt_, mouse_),
      network_(netware::MakeHostNetwork(ProgramDir(programPath), dos::HostEnvironment())),
      dos_(dos::DosFiles::FromHost(programPath, network_.get())),
      exec_(dos_, console_),
      platform_{crt_, mouse_, toolkit_, dos_, clock_, exec_, *network_} {}

}  // namespace lanrover::host
