/*
 * Shows a message window for the length of a slow action. Init works out a centred place and
 * passes through InitCustom, which builds, decorates and draws in that order and closes the window
 * at the first error after it is built; the update methods then write into it until Done or the
 * destructor closes it.
 */
#include "dialogs/InfoWindow.h"

#include <algorithm>

#include "dialogs/KvDialog.h"
#include "platform/Halt.h"
#include "platform/crt/Crt.h"
#include "platform/win/Toolkit.h"

namespace lanrover::dialogs {

InfoWindow::InfoWindow(KvDialog& dialog) : WaitWin(dialog.Host().win), dialog_(dialog) {}

InfoWindow::~InfoWindow() {
  // Runs also after Done or a failed Init, so WaitWin.Done has to accept a window already closed.
  Done();
}

namespace {

// The interior of a wait window `w` columns wide, centred on a screen of `cols` x `rows`.
win::WindowRect CentredWait(int cols, int rows, int w) {
  // On 80 x 25 with w = 30 this gives columns 26 to 55 and rows 11 to 13, counted from 1.
  const int xl = (cols - w) / 2 + 1;
  const int yl = (rows - 3) / 2;
  return {xl, yl, xl + w - 1, yl + 2};
}

}  // namespace

bool InfoWindow::Init(std::string_view Header, int Wid) {
  // Placed for the size the terminal has now, and centred again on a new one.
  dialog_.Host().win.FollowPendingResize();
  const crt::Crt& crt = dialog_.Host().crt;
  const int w = std::max(Wid, static_cast<int>(Header.size()));
  const win::WindowRect at = CentredWait(crt.ScreenWidth(), crt.ScreenHeight(), w);
  const bool built = InitCustom(Header, at.x1, at.y1, at.x2, at.y2,
                                win::wBordered | win::wClear | win::wSaveContents);
  // w is captured by value because the window calls this after Init has returned.
  WaitWin.SetPlacement([w](int cols, int rows) { return CentredWait(cols, rows, w); });
  return built;
}

bool InfoWindow::InitCustom(std::string_view Header, int XL, int YL, int XH, int YH,
                            std::uint32_t WinOpts) {
  const crt::ColorSet& colors = dialog_.InformationColors();
  // Without its window the launch it stands for cannot go on: the program ends.
  if (!WaitWin.InitCustom(XL, YL, XH, YH, colors, WinOpts)) throw Halt(kNoWaitWindowCode);
  if (!Header.empty()) {
    WaitWin.AddHeader(Header, win::heTC);
    if (WaitWin.RawError() != win::WindowError::None) {
      WaitWin.Done();
      return false;
    }
  }
  if ((WinOpts & win::wBordered) != 0) {
    WaitWin.SetFrameType(dialog_.SldWindowFrame);
    WaitWin.AddShadow(win::shBR, win::shSeeThru);
    if (WaitWin.RawError() != win::WindowError::None) {
      WaitWin.Done();
      return false;
    }
  }
  WaitWin.Draw();
  if (WaitWin.RawError() != win::WindowError::None) {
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
  const crt::ColorSet& colors = dialog_.InformationColors();
  // Without the max, a negative width would turn into a huge count and leave the message uncut.
  WaitWin.wFastWrite(Message.substr(0, static_cast<std::size_t>(std::max(w, 0))),
                     {crt::CenteredColumn(Message.size(), w), YPos},
                     crt.ColorMono(colors.TextColor, colors.TextMono));
}

void InfoWindow::UpdateMessage(std::string_view Message) {
  // Three rows give row 2; an even height gives the upper of the two middle rows, so 4 also gives
  // 2.
  UpdateMessageCustom(Message, (WaitWin.Height() + 1) / 2, true);
}

void InfoWindow::Done() {
  WaitWin.Done();
}

}  // namespace lanrover::dialogs
