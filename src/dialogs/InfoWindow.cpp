#include "dialogs/InfoWindow.h"

#include <algorithm>

#include "dialogs/KvDialog.h"
#include "platform/Halt.h"
#include "platform/crt/Crt.h"
#include "platform/win/Toolkit.h"

namespace lanrover::dialogs {

InfoWindow::InfoWindow(KvDialog& dialog) : WaitWin(dialog.Host().win), dialog_(dialog) {}

InfoWindow::~InfoWindow() {
  Done();
}

bool InfoWindow::Init(std::string_view Header, int Wid) {
  const crt::Crt& crt = dialog_.Host().crt;
  const int w = std::max(Wid, static_cast<int>(Header.size()));
  const int xl = (crt.ScreenWidth() - w) / 2 + 1;
  const int yl = (crt.ScreenHeight() - 3) / 2;
  return InitCustom(Header, xl, yl, xl + w - 1, yl + 2,
                    win::wBordered | win::wClear | win::wSaveContents);
}

bool InfoWindow::InitCustom(std::string_view Header, int XL, int YL, int XH, int YH,
                            std::uint32_t WinOpts) {
  const crt::ColorSet& colors = dialog_.InformationColors;
  // Without its window the launch it stands for cannot go on: the program ends.
  if (!WaitWin.InitCustom(XL, YL, XH, YH, colors, WinOpts)) throw Halt{kNoWaitWindowCode};
  if (!Header.empty()) {
    WaitWin.AddHeader(Header, win::heTC);
    if (WaitWin.RawError() != win::erNone) {
      WaitWin.Done();
      return false;
    }
  }
  if ((WinOpts & win::wBordered) != 0) {
    WaitWin.SetFrameType(dialog_.SldWindowFrame);
    WaitWin.AddShadow(win::shBR, win::shSeeThru);
    if (WaitWin.RawError() != win::erNone) {
      WaitWin.Done();
      return false;
    }
  }
  WaitWin.Draw();
  if (WaitWin.RawError() != win::erNone) {
    WaitWin.Done();
    return false;
  }
  return true;
}

void InfoWindow::UpdateMessageCustom(std::string_view Message, int YPos, bool CWin) {
  crt::Crt& crt = dialog_.Host().crt;
  WaitWin.Select();
  if (CWin) WaitWin.Clear();
  crt.HiddenCursor();
  const int w = WaitWin.Width();
  const crt::ColorSet& colors = dialog_.InformationColors;
  WaitWin.wFastWrite(Message.substr(0, static_cast<std::size_t>(std::max(w, 0))),
                     {crt::CenteredColumn(Message.size(), w), YPos},
                     crt.ColorMono(colors.TextColor, colors.TextMono));
}

void InfoWindow::UpdateMessage(std::string_view Message) {
  UpdateMessageCustom(Message, (WaitWin.Height() + 1) / 2, true);
}

void InfoWindow::Done() {
  WaitWin.Done();
}

}  // namespace lanrover::dialogs
