#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "setfile/SetIniRecord.h"
#include "setmenu/SetOptions.h"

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

// One line of the set list.
struct mItemData {
  std::string SetName;   // the set file's name as the directory search gave it (WORD.SET)
  std::string ProgName;  // its NAME, decoded and upper-cased
};

// The set menu: the option bits, the set list of the set directory, the set being processed,
// and the screens, selection and processing that work on them. One object per run.
class SetMenuerType {
 public:
  // ProcessSet runs a set's program through `swap` and makes its network clients with the
  // platform's network factory.
  SetMenuerType(Platform& platform, config::SetupDef& setup, dialogs::KvDialog& dialogs,
                runner::SwapUnit& swap);
  SetMenuerType(const SetMenuerType&) = delete;
  SetMenuerType& operator=(const SetMenuerType&) = delete;
  ~SetMenuerType();

  // Adds the bits of Option; only construction and each set's connection (lrAttached) remove a
  // bit.
  void lrOptionsOn(std::uint32_t Option);
  // True when every bit of Option is on (so true for 0).
  bool lrOptionsAreOn(std::uint32_t Option) const;

  // True when a file (not a directory) matches PS followed by "*.SET". PS is a path prefix.
  bool AvailableSetFiles(std::string_view PS);
  // Reads the set file FN into SetFileData; false, with SetFileData untouched, when there is
  // no such file, it cannot be opened or read to its end, or it has no [SETUP] section.
  bool ReadSetFile(const std::string& FN);
  // Rebuilds the set list from every entry matching SetDir followed by "*.SET", in directory
  // order, and remembers SetDir in SetDirectory.
  void BuildItemList(std::string_view SetDir);
  void DoneItemList();
  // Disposes of the set list when one was built.
  void Done();

  // The menu line of entry `item` (1-based): one space and its ProgName; mItemPtr is then that
  // entry. Out of range: a single space and a null mItemPtr.
  std::string ItemString(int item);
  int ItemCount() const;

  // Screens and selection (SetMenuScreens.cpp).
  void DisplayMainScreen();
  // The full path of the chosen set file, or empty (Esc also sets lrAbortProcess). The bar
  // starts on the set processed last, found by its file name, else on the first set.
  std::string SelectSet();
  void ProgramTitleDisplay();
  void DisplayInfo();

  // Processing of one set, from its file to the clean-up after its program (ProcessSet.cpp).
  // ProgramRan tells afterwards whether its program was run.
  bool ProcessSet(std::string FN);

  // Server connection of the set in SetFileData (NetConnection.cpp). True when the set's root
  // is mapped to MappedDrive, which is then current, with NetFunction alive until the set's
  // clean-up; false with NetFunction gone.
  bool MakeNetConnection();
  // Logs the set's user in when this set's connection attached the workstation (lrAttached);
  // false after a failed login, which it reports itself.
  bool AttachtoFileServer();

  std::uint32_t lrOptions = 0;
  std::string SetDirectory;
  setfile::SetIniRecord SetFileData;
  char MappedDrive = 0;
  // True when the last ProcessSet ran the set's program, whatever the program returned; false
  // when it could not (the set not read, the password refused, no connection, a failed launch).
  bool ProgramRan = false;
  std::vector<mItemData> mItemList;
  const mItemData* mItemPtr = nullptr;
  // The file name of the set ProcessSet was given last (empty before the first).
  std::string LastSetName;
  // The NetWare client of one server set, from its connection to its clean-up.
  std::unique_ptr<netware::MiscFuncOBJ> NetFunction;

 private:
  Platform& platform() { return platform_; }
  config::SetupDef& setup() { return setup_; }
  dialogs::KvDialog& dialogs() { return dialogs_; }
  // The screens as they are painted, for their first showing and again for a new screen size.
  void PaintMainScreen();
  void PaintTitleScreen();
  void PaintInfo();
  // The letter for a new mapping: the first of Y down to A that names no drive; 0 for none.
  char LastValidDrive();

  Platform& platform_;
  config::SetupDef& setup_;
  dialogs::KvDialog& dialogs_;
  runner::SwapUnit& swap_;
};

}  // namespace lanrover::setmenu
