#pragma once

#include <cstdint>
#include <string_view>

#include "platform/win/Window.h"

namespace lanrover::dialogs {

class KvDialog;

// The exit code of a halt for a wait window that cannot be built at all.
inline constexpr int kNoWaitWindowCode = 1;

// The wait window: centred, with the block frame and a shadow, kept on the screen while a long
// action runs; its message can be changed and it comes back to the front when it is. Init and
// InitCustom draw it; false means the window could not be finished and the object must not be
// used. A window that cannot be built at all ends the program with exit code 1 (lanrover::Halt).
class InfoWindow {
 public:
  explicit InfoWindow(KvDialog& dialog);
  InfoWindow(const InfoWindow&) = delete;
  InfoWindow& operator=(const InfoWindow&) = delete;
  ~InfoWindow();

  // Interior Wid columns (or the header's width) by three rows, centred.
  bool Init(std::string_view Header, int Wid);
  // Interior XL..XH x YL..YH with the window options WinOpts.
  bool InitCustom(std::string_view Header, int XL, int YL, int XH, int YH, std::uint32_t WinOpts);
  // Message centred on interior row YPos (cut to the interior's width), after clearing the
  // interior when CWin.
  void UpdateMessageCustom(std::string_view Message, int YPos, bool CWin);
  // Message on the middle row of a cleared interior.
  void UpdateMessage(std::string_view Message);
  // Takes the window off the screen, putting back what was under it.
  void Done();

  win::StackWindow WaitWin;

 private:
  KvDialog& dialog_;
};

}  // namespace lanrover::dialogs
