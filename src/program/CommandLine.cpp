#include "program/CommandLine.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/text/Paths.h"
#include "platform/text/Strings.h"
#include "setmenu/SetOptions.h"

namespace lanrover::program {

namespace {

bool IsSwitchChar(char c) {
  return c == '/' || c == '-';
}

std::string SetDirectoryFrom(std::string_view rest) {
  std::string dir(rest.substr(0, kMaxMainDir));
  dir = text::AddBackSlash(text::CleanPathName(dir));
  dir.resize(std::min(dir.size(), kMaxMainDir));
  return dir;
}

// Acts on one switch argument; false when the usage text was asked for, so that nothing after
// it is read.
bool ReadSwitches(std::string_view arg, CommandLine& line) {
  bool isSwitch = false;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    const char c = arg[i];
    if (IsSwitchChar(c)) {
      isSwitch = true;
      continue;
    }
    if (!isSwitch) continue;
    isSwitch = false;
    switch (text::UpcaseChar(c)) {
      case '?':
        line.UsageRequested = true;
        return false;
      case 'D':
        line.MainDir = SetDirectoryFrom(arg.substr(i + 1));
        return true;
      case 'Q':
        line.lrOptions |= setmenu::lrQuickMode;
        break;
      case 'S':
        line.lrOptions |= setmenu::lrSuppressTit;
        break;
      case 'W':
        line.lrOptions |= setmenu::lrWaitWithDrive;
        break;
      case 'E':
        line.lrOptions |= setmenu::lrExitAfterConn;
        break;
      case 'X':
        line.lrOptions |= setmenu::lrExitAfterRun;
        break;
      case '@':
        line.lrOptions |= setmenu::lrDisplayInfo;
        break;
      case 'P':
        line.PauseAfterExecute = true;
        break;
      case 'C':
        line.DefColorChoice = crt::ColorChoice::ForceColor;
        break;
      case 'M':
        line.DefColorChoice = crt::ColorChoice::ForceMono;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

CommandLine ReadCmdLine(const std::vector<std::string>& args) {
  CommandLine line;
  int OptionCnt = 0;
  for (const std::string& full : args) {
    const std::string_view CurParam = std::string_view(full).substr(0, kMaxArgument);
    // An empty argument (possible on a POSIX command line, never on DOS) names nothing.
    if (CurParam.empty()) continue;
    // The host's conventions beside the launcher's own switches, which would read these as
    // letters without meaning.
    if (full == "--help" || full == "--version") {
      (full == "--help" ? line.HelpRequested : line.VersionRequested) = true;
      break;
    }
    if (IsSwitchChar(CurParam.front())) {
      if (!ReadSwitches(CurParam, line)) break;
    } else if (++OptionCnt == 1) {
      line.clExecSet = std::string(CurParam);
    }
  }
  return line;
}

std::vector<std::string> WithDefaultSwitches(std::string_view setting,
                                             std::vector<std::string> args) {
  std::vector<std::string> all;
  constexpr std::string_view kBlanks = " \t";
  for (std::size_t start = setting.find_first_not_of(kBlanks); start != std::string_view::npos;) {
    const std::size_t end = std::min(setting.find_first_of(kBlanks, start), setting.size());
    const std::string_view word = setting.substr(start, end - start);
    if (IsSwitchChar(word.front())) all.emplace_back(word);
    start = setting.find_first_not_of(kBlanks, end);
  }
  all.insert(all.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
  return all;
}

}  // namespace lanrover::program
