#include "platform/host/HostPlatform.h"

#include <utility>

#include "platform/dos/Environment.h"

namespace lanrover::host {

HostPlatform::HostPlatform(const char* programPath, terminal::TerminalOptions options)
    : HostPlatform(dos::HostProgramPath(programPath), dos::HostEnvironment(), std::move(options)) {}

HostPlatform::HostPlatform(const std::filesystem::path& program,
                           std::map<std::string, std::string> environment,
                           terminal::TerminalOptions options)
    : console_(std::move(options)),
      crt_(console_, clock_),
      mouse_(crt_),
      toolkit_(crt_, mouse_),
      network_(netware::MakeHostNetwork(program.parent_path(), environment, {.forLauncher = true})),
      dos_(dos::DosFiles::FromHost(program, std::move(environment), network_.get())),
      exec_(dos_, console_),
      platform_{crt_, mouse_, toolkit_, dos_, clock_, exec_, *network_, log_} {}

}  // namespace lanrover::host
