#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/win/Backdrop.h"
#include "setfile/SetIniRecord.h"
#include "setmenu/SetConnection.h"
#include "setmenu/SetList.h"
#include "setmenu/SetOptions.h"
#include "setmenu/SetOutcome.h"

namespace lanrover {
namespace config {
class SetupDef;
}  // namespace config
namespace dialogs {
class KvDialog;
}  // namespace dialogs
namespace runner {
class SwapUnit;
}  // namespace runner
namespace dos {
class DosFiles;
}  // namespace dos
}  // namespace lanrover

namespace lanrover::setmenu {

// The set menu: the option bits, the set list of the set directory, the set being processed,
// and the screens, selection and processing that work on them. One object per run.
class SetMenuerType {
 public:
  // ProcessSet runs a set's program through `swap` and makes its network clients with the
  // platform's network factory. `options` are the option bits of the command line, fixed for
  // the menu's life.
  SetMenuerType(Platform& platform, config::SetupDef& setup, dialogs::KvDialog& dialogs,
                runner::SwapUnit& swap, std::uint32_t options = 0);
  SetMenuerType(const SetMenuerType&) = delete;
  SetMenuerType& operator=(const SetMenuerType&) = delete;

  // True when every bit of Option is on (so true for 0).
  bool lrOptionsAreOn(std::uint32_t Option) const;

  // True when a file (not a directory) matches PS followed by "*.SET". PS is a path prefix.
  bool AvailableSetFiles(std::string_view PS);
  // The set file FN as the launcher reads it; none when there is no such file, it cannot be
  // opened or read to its end, or it has no [SETUP] section.
  std::optional<setfile::SetIniRecord> ReadSetFile(const std::string& FN);
  // Rebuilds the set list from every entry matching SetDir followed by "*.SET", in directory
  // order; the old list goes first.
  void BuildItemList(std::string_view SetDir);
  // The menu's set list from now on.
  void TakeSetList(SetList sets);
  void DoneItemList();
  // Disposes of the set list.
  void Done();
  const SetList& Sets() const { return sets_; }

  // The menu line of entry `item` (1-based), as SetList::ItemString gives it.
  std::string ItemString(int item);
  int ItemCount() const;

  // Screens and selection (SetMenuScreens.cpp).
  void DisplayMainScreen();
  // The full path of the chosen set file, or empty when none was chosen; none when the menu
  // ends (Esc, or a screen too small for the list). The bar starts on the set named
  // LastSetName (a file name, the set processed last), else on the first set.
  std::optional<std::string> SelectSet(std::string_view LastSetName = {});
  // The title screen and the information lines of `set`, which is shown again when the screen
  // changes size and so must outlive the screen (the set ProcessSet works on does).
  void ProgramTitleDisplay(const setfile::SetIniRecord& set);
  void DisplayInfo(const setfile::SetIniRecord& set);

  // Processing of one set, from its file to the clean-up after its program (ProcessSet.cpp).
  SetOutcome ProcessSet(std::string FN);

  // Server connection of the set (NetConnection.cpp): the set's root mapped to a drive, which
  // is then current, held with its client by the connection until the set's clean-up; none
  // when it failed, with what this call attached undone and `failure` saying why, with the
  // completion code and its meaning (for the log): a failed login (the mapping that follows
  // fails for want of it), else the server or the mapping.
  struct NetConnectionResult {
    std::optional<SetConnection> connection;
    std::string failure;
  };
  NetConnectionResult MakeNetConnection(const setfile::SetIniRecord& set);
  // Whether this set's connection attached the workstation (so that its clean-up logs out),
  // and whether the login it then tried succeeded; a failed login is reported here, and
  // `failure` says why for the log.
  struct Attachment {
    bool attachedHere = false;
    bool loggedIn = true;
    std::string failure;
  };
  // Logs the set's user in when the workstation is not attached to its server yet.
  Attachment AttachtoFileServer(netware::MiscFuncOBJ& NetFunction,
                                const setfile::SetIniRecord& set);

 private:
  Platform& platform() { return platform_; }
  config::SetupDef& setup() { return setup_; }
  dialogs::KvDialog& dialogs() { return dialogs_; }
  // The screens as they are painted, for their first showing and again for a new screen size.
  void ShowScreen(std::function<void()> paint);
  void PaintMainScreen();
  void PaintTitleScreen(const setfile::SetIniRecord& set);
  void PaintInfo(const setfile::SetIniRecord& set);
  // The letter for a new mapping: the first of Y down to A that names no drive; 0 for none.
  char LastValidDrive();

  Platform& platform_;
  config::SetupDef& setup_;
  dialogs::KvDialog& dialogs_;
  runner::SwapUnit& swap_;
  const std::uint32_t lrOptions;
  SetList sets_;
  // The set ProcessSet works on, kept after it: its title and information screens are painted
  // from it again when the screen changes size under a later popup.
  setfile::SetIniRecord set_;
  // What a new screen size paints again: the screen shown, and the information lines over it.
  std::optional<win::Backdrop> screen_;
  std::optional<win::Backdrop> infoLines_;
};

}  // namespace lanrover::setmenu
