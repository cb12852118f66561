#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/log/SystemLog.h"
#include "platform/netware/NetCodes.h"
#include "setfile/SetIniRecord.h"

namespace lanrover::setmenu {

// The system log's lines of one set: started (who, which set file, which program, which drive:
// the mapped one for a server set, with the server and the login) or not run, with the reason in
// words. Never a password.
void LogSetStarted(log::SystemLog& log, const std::string& FN, const setfile::SetIniRecord& set,
                   char drive);
void LogSetNotRun(log::SystemLog& log, const std::string& FN, std::string_view reason,
                  log::Facility facility = log::Facility::User);

// A completion code as the log gives it: four hexadecimal digits and their meaning.
std::string CompletionText(netware::CompletionCode code);

}  // namespace lanrover::setmenu
