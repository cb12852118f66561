#pragma once

#include <string>

#include "platform/log/SystemLog.h"

namespace lanrover::log {

// The host's system log through syslog(3), ident "lanrover", with the process id. The
// connection to the log is made at the first line and closed with this object.
class SysLog : public SystemLog {
 public:
  SysLog();
  SysLog(const SysLog&) = delete;
  SysLog& operator=(const SysLog&) = delete;
  ~SysLog() override;

  std::string UserName() const override;

 protected:
  void Write(Facility facility, Severity severity, const std::string& line) override;
};

}  // namespace lanrover::log
