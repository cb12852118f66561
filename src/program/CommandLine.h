#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crt/Crt.h"

namespace lanrover::program {

// What the switches and the name argument of one command line ask for. Fields that no switch
// touched stay empty, so the caller keeps its own value for them.
struct CommandLine {
  std::uint32_t lrOptions = 0;
  std::string clExecSet;               // the first name argument, as typed
  std::optional<std::string> MainDir;  // /D: the set directory, cleaned, at most 79 characters
  bool PauseAfterExecute = false;      // /P
  std::optional<crt::ColorChoice> DefColorChoice;  // /C, /M: the last one wins
  bool UsageRequested = false;                     // /?: nothing after it was read
  bool HelpRequested = false;     // an argument "--help": nothing after it was read
  bool VersionRequested = false;  // an argument "--version": nothing after it was read
};

// Every argument is cut to 255 characters, as a DOS command line holds no more.
inline constexpr std::size_t kMaxArgument = 255;
inline constexpr std::size_t kMaxMainDir = 79;

// Reads the arguments after the program name, in order. Each switch letter needs its own "/"
// or "-" in front ("/Q/S" gives both, "/QS" only Q); letters are read without case.
CommandLine ReadCmdLine(const std::vector<std::string>& args);

// The arguments to read: the switches of the LANROVER setting (words between blanks; a word
// that is no switch is ignored, so the setting never names a set), then the command line's own
// `args`. Switches act in order, so the command line's win where they name the opposite.
std::vector<std::string> WithDefaultSwitches(std::string_view setting,
                                             std::vector<std::string> args);

}  // namespace lanrover::program
