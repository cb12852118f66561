/*
 * Builds the system log's line for a set that starts or is not run, and the words for a completion
 * code.
 */
#include "setmenu/detail/SetLog.h"

#include "platform/netware/NetCodes.h"
#include "platform/text/Strings.h"

namespace lanrover::setmenu {

void LogSetStarted(log::SystemLog& log, const std::string& FN, const setfile::SetIniRecord& set,
                   char drive) {
  std::string line = "set started: user " + log.UserName() + ", set " + FN + ", program " +
                     set.ExecProg + ", drive " + std::string(1, drive) + ":";
  // A set without a server name has no login to show, so its line ends at the drive. With server
  // ALPHA and login JO on drive F it ends "drive F:, server ALPHA, login JO".
  if (!set.ServerName.empty()) {
    line += ", server " + set.ServerName + ", login " + set.ObjectName;
  }
  log.Log(log::Facility::User, log::Severity::Info, line);
}

void LogSetNotRun(log::SystemLog& log, const std::string& FN, std::string_view reason,
                  log::Facility facility) {
  log.Log(facility, log::Severity::Warning,
          "set not run: user " + log.UserName() + ", set " + FN + ": " + std::string(reason));
}

std::string CompletionText(netware::CompletionCode code) {
  return "completion code " + text::HexW(netware::Number(code)) + " (" +
         netware::CompletionMeaning(code) + ")";
}

}  // namespace lanrover::setmenu
