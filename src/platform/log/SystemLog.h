#pragma once

#include <string>
#include <string_view>

namespace lanrover::log {

// Where a line goes: failed logins and refused program passwords to the authentication
// facility (readable by the administrator only), everything else to the user facility.
enum class Facility { User, Auth };
enum class Severity { Info, Warning, Error };

// The text with every byte outside printable ASCII written as \xHH (DOS paths keep their
// backslashes), so that a name from a set file, a host path or a network file can neither start
// a line of its own nor reach the terminal of whoever reads the log as a control sequence.
std::string EscapeForLog(std::string_view text);

// The system log of what the launcher ran and why a set could not be run. Lines never hold a
// password, a scrambled value or a hash; every line is escaped on its way out.
class SystemLog {
 public:
  virtual ~SystemLog() = default;

  void Log(Facility facility, Severity severity, std::string_view message) {
    Write(facility, severity, EscapeForLog(message));
  }
  // The host user the launcher runs for, as the log names it.
  virtual std::string UserName() const = 0;

 protected:
  virtual void Write(Facility facility, Severity severity, const std::string& line) = 0;
};

}  // namespace lanrover::log
