#pragma once

#include <string>
#include <vector>

#include "platform/log/SystemLog.h"

namespace lanrover::testsupport {

// A system log that keeps every line as it would reach syslog, for tests to read.
class RecordingLog : public log::SystemLog {
 public:
  struct Entry {
    log::Facility facility;
    log::Severity severity;
    std::string line;
  };

  std::string UserName() const override { return "tester"; }

  std::vector<Entry> entries;

  // Every line, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const Entry& entry : entries) lines.push_back(entry.line);
    return lines;
  }

 protected:
  void Write(log::Facility facility, log::Severity severity, const std::string& line) override {
    entries.push_back({facility, severity, line});
  }
};

}  // namespace lanrover::testsupport
