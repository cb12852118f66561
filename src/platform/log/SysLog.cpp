/*
 * Sends log lines to the host's syslog and finds the account name of the real user. What openlog
 * sets and closelog ends belongs to the whole process, not to one object.
 */
#include "platform/log/SysLog.h"

#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

#include <vector>

namespace lanrover::log {

namespace {

int Priority(Facility facility, Severity severity) {
  const int level = severity == Severity::Info      ? LOG_INFO
                    : severity == Severity::Warning ? LOG_WARNING
                                                    : LOG_ERR;
  return (facility == Facility::Auth ? LOG_AUTHPRIV : LOG_USER) | level;
}

}  // namespace

SysLog::SysLog() {
  openlog("lanrover", LOG_PID, LOG_USER);
}

SysLog::~SysLog() {
  closelog();
}

std::string SysLog::UserName() const {
  // The account of the real user id: LOGNAME and USER are whatever the caller set.
  const uid_t uid = getuid();
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  // A user id without an account gives 0 with a null found, so both are tested.
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return "uid " + std::to_string(uid);
}

void SysLog::Write(Facility facility, Severity severity, const std::string& line) {
  // The line is an argument, not the format, so a % in it is printed as it stands.
  syslog(Priority(facility, severity), "%s", line.c_str());
}

}  // namespace lanrover::log
