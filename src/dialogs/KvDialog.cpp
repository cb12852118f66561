/*
 * Shows the launcher's popups: messages to acknowledge, messages that go away by themselves, and a
 * one-line input field. InitDialog and InitPopup size, centre and decorate a window and leave it
 * in Dialog or Popup only when that worked; the message and input methods then fill it, wait for
 * the user or the clock, and close it again. The toolkit reports trouble through RawError, which
 * is read after the building steps, and a popup that cannot be shown rings the bell instead.
 */
#include "dialogs/KvDialog.h"

#include <algorithm>

#include "dialogs/DelayedWait.h"
#include "platform/crt/Crt.h"
#include "platform/win/DialogBox.h"
#include "platform/win/LineEditor.h"
#include "platform/win/Toolkit.h"
#include "platform/win/Window.h"

namespace lanrover::dialogs {

namespace {

int Length(std::string_view s) {
  return static_cast<int>(s.size());
}

std::string Padded(std::string_view header) {
  // An empty header stays empty, so Decorate adds none; "Error" becomes " Error ", 7 columns wide.
  if (header.empty()) return {};
  std::string padded = " ";
  padded.append(header);
  padded.push_back(' ');
  return padded;
}

// Interior corners of a window W columns wide and `rows` high, centred as every popup is.
win::WindowRect Centred(int screenCols, int screenRows, int w, int rows) {
  const int xl = (screenCols - w) / 2 + 1;
  // The top row does not depend on rows: on 80 x 25 a popup starts on row 11 whether it has one
  // row or four. With w = 20 it takes columns 31 to 50.
  const int yl = (screenRows - 3) / 2;
  return {xl, yl, xl + w - 1, yl + rows - 1};
}

win::WindowRect Centred(const crt::Crt& crt, int w, int rows) {
  return Centred(crt.ScreenWidth(), crt.ScreenHeight(), w, rows);
}

// A popup is centred again on a screen of a new size.
win::WindowPlacement CentredPlacement(int w, int rows) {
  return [w, rows](int cols, int screenRows) { return Centred(cols, screenRows, w, rows); };
}

}  // namespace

KvDialog::KvDialog(Platform& platform) : platform_(platform) {
  // These command sets belong to the toolkit, not to this object, so the change also reaches other
  // code that uses the same toolkit.
  platform_.win.PickCommands.cpOptionsOn(win::cpEnableMouse);
  platform_.win.EditCommands.cpOptionsOn(win::cpEnableMouse);
  platform_.win.DialogCommands.cpOptionsOn(win::cpEnableMouse);
}

// Defaulted here, where the included headers complete the window types: deleting the owned windows
// needs that.
KvDialog::~KvDialog() = default;

void KvDialog::UsePopupColors(const crt::ColorSet& dialog, const crt::ColorSet& information,
                              const crt::DialogColorSet& buttons) {
  dialogColors_ = dialog;
  informationColors_ = information;
  dialogButtonColors_ = buttons;
}

crt::Attr KvDialog::GetTextAttr() const {
  return platform_.crt.ColorMono(dialogColors_.TextColor, dialogColors_.TextMono);
}

bool KvDialog::Decorate(win::RawWindow& window, const std::string& header) {
  if (!header.empty()) {
    window.AddHeader(header, win::heTC);
    if (window.RawError() != win::WindowError::None) return false;
  }
  window.AddShadow(win::shBR, win::shSeeThru);
  if (window.RawError() != win::WindowError::None) return false;
  // The brackets and the mark between them are separate headers because they differ in colour.
  window.AddCustomHeader("[ ]", 2, dialogColors_.HeaderColor, dialogColors_.HeaderMono);
  window.AddCustomHeader("\xFE", 3, dialogColors_.HighlightColor, dialogColors_.HighlightMono);
  // The close box: the input loops compare what HandleMousePress returns with this region. Errors
  // from here on are left to the callers, which read RawError again after their own next step.
  window.AddHotRegion(win::hsRegion3, win::frTL, 3, 0);
  window.AddHotBar(win::hsRegion0);
  return true;
}

bool KvDialog::InitDialog(std::string_view Header, int Wid) {
  // Placed for the size the terminal has now, though nothing waited since it changed.
  platform_.win.FollowPendingResize();
  platform_.crt.HiddenCursor();
  const std::string header = Padded(Header);
  const int w = std::max(Wid, Length(header));
  const win::WindowRect at = Centred(platform_.crt, w, 4);
  Dialog = std::make_unique<win::DialogBox>(platform_.win);
  // The && keeps Decorate away from a window that was not built.
  bool built = Dialog->InitCustom(at.x1, at.y1, at.x2, at.y2, dialogColors_, DialogOpts,
                                  dialogButtonColors_) &&
               Decorate(*Dialog, header);
  Dialog->SetPlacement(CentredPlacement(w, 4));
  if (built) {
    Dialog->AddHotRegion(win::hsRegion1, win::frBR);
    built = Dialog->RawError() == win::WindowError::None;
  }
  // A window that failed is dropped at once, so a Dialog that is set is one that was fully built.
  if (!built) Dialog.reset();
  return built;
}

bool KvDialog::InitPopup(std::string_view Header, int Wid) {
  platform_.win.FollowPendingResize();
  platform_.crt.HiddenCursor();
  const std::string header = Padded(Header);
  const int w = std::max(Wid, Length(header));
  const win::WindowRect at = Centred(platform_.crt, w, 1);
  Popup = std::make_unique<win::RawWindow>(platform_.win);
  bool built = Popup->InitCustom(at.x1, at.y1, at.x2, at.y2, dialogColors_, DialogOpts) &&
               Decorate(*Popup, header);
  Popup->SetPlacement(CentredPlacement(w, 1));
  if (built) {
    // Drawn at once, unlike a dialog, which waits for its caller to add the fields and the button
    // first.
    Popup->Draw();
    built = Popup->RawError() == win::WindowError::None;
  }
  if (!built) Popup.reset();
  return built;
}

void KvDialog::ClosePopup() {
  // Nothing happens without a popup, so closing twice does no harm.
  if (Popup) Popup->Done();
  Popup.reset();
}

void KvDialog::CloseDialog() {
  if (Dialog) Dialog->Done();
  Dialog.reset();
}

void KvDialog::PopupMessage(std::string_view Header, std::string_view Msg) {
  PopupMessagePrim(Header, Msg);
}

void KvDialog::PopupErrorMessage(std::string_view Msg) {
  PopupMessagePrim(ErrorHdr, Msg);
}

void KvDialog::InsufficientMemory() {
  PopupErrorMessage("Insufficient memory");
}

void KvDialog::PopupMessagePrim(std::string_view Header, std::string_view Msg) {
  crt::Crt& crt = platform_.crt;
  // Two columns more than the text leave a blank on each side. A 10-character message under
  // "Error" gives max(7, 12, 15) = 15; at that width the text starts in column (15 - 10) / 2 + 1 =
  // 3 and the button in column 4.
  const int i = std::max({Length(Header) + 2, Length(Msg) + 2, 15});
  if (!InitDialog(Header, i)) {
    crt.RingBell();
    return;
  }
  const int w = Dialog->Width();
  Dialog->AddTextField(Msg, {(w - Length(Msg)) / 2 + 1, 1});
  Dialog->AddPushButton("O&k", {(w - 8) / 2 + 1, 3}, 8, 0, win::ccQuit, true);
  if (Dialog->RawError() != win::WindowError::None) {
    CloseDialog();
    crt.RingBell();
    return;
  }
  if (Bell) crt.RingBell();
  Dialog->Draw();
  if (Dialog->RawError() != win::WindowError::None) {
    CloseDialog();
    crt.RingBell();
    return;
  }
  // A mouse press ends the loop only on the close box; elsewhere the dialog goes on. ccError has
  // to end it too, or a dialog that keeps failing would never return.
  for (;;) {
    Dialog->Process();
    const win::Command cmd = Dialog->GetLastCommand();
    if (cmd == win::ccMouseSel || cmd == win::ccMouseDown) {
      if (platform_.win.HandleMousePress(*Dialog) == win::hsRegion3) {
        platform_.win.ClearMouseEvents();
        break;
      }
    } else if (cmd == win::ccSelect || cmd == win::ccQuit || cmd == win::ccError) {
      break;
    }
  }
  CloseDialog();
}

void KvDialog::PopupDelayMessage(std::string_view Msg, unsigned DelayCount, bool ForceWait) {
  crt::Crt& crt = platform_.crt;
  if (!InitPopup("", std::max(Length(Msg) + 2, 15))) {
    crt.RingBell();
    return;
  }
  // Column 2 matches the two spare columns asked for above: one blank before the text and at least
  // one after it.
  Popup->wFastWrite(Msg, {2, 1}, GetTextAttr());
  DelayedWait(platform_.win, DelayCount, ForceWait);
  ClosePopup();
}

bool KvDialog::PopupGetStringPrim(std::string_view Header, std::string_view Prompt, bool ForceUp,
                                  bool TrimBlanks, bool Password, int MaxLen, std::string& S) {
  crt::Crt& crt = platform_.crt;
  std::string prompt;
  if (!Prompt.empty()) {
    prompt = " ";
    prompt.append(Prompt);
  }
  MaxLen = std::clamp(MaxLen, 0, 255);
  const int promptLen = Length(prompt);
  // The field as wide as the screen leaves room for, and the popup around it.
  const auto fieldWidth = [promptLen, MaxLen](int cols) {
    // On 80 columns a prompt of 10 and MaxLen 100 exceed 75, so the field gets 80 - 6 - 10 = 64
    // columns, while ReadString is still given the full MaxLen. A long prompt makes the result
    // negative, which the callers take as no room.
    return promptLen + MaxLen > cols - 5 ? cols - 6 - promptLen : MaxLen;
  };
  const auto popupWidth = [promptLen, headerLen = Length(Header), fieldWidth](int cols) {
    return std::max(headerLen + 10, promptLen + fieldWidth(cols) + 1);
  };
  int wid = fieldWidth(crt.ScreenWidth());
  // A prompt that leaves no room for the field cannot be shown.
  if (wid < 0 || !InitPopup(Header, popupWidth(crt.ScreenWidth()))) {
    crt.RingBell();
    return false;
  }
  // On a screen of another size the popup is drawn as it would be for that size; one that
  // leaves no room for the field has no place.
  Popup->SetPlacement([fieldWidth, popupWidth](int cols, int rows) {
    if (fieldWidth(cols) < 0) return win::WindowRect{};
    return Centred(cols, rows, popupWidth(cols), 1);
  });
  win::LineEditor editor(platform_.win);
  editor.Init(informationColors_);
  editor.leSecEditOptionsOn(win::sefWindowRelative);
  editor.leEditOptionsOff(win::leMapCtrls);
  // Each option is switched explicitly both ways, so the editor's own defaults do not decide.
  const auto set = [&editor](std::uint32_t option, bool on) {
    if (on) {
      editor.leEditOptionsOn(option);
    } else {
      editor.leEditOptionsOff(option);
    }
  };
  set(win::leForceUpper, ForceUp);
  set(win::lePasswordMode, Password);
  set(win::leTrimBlanks, TrimBlanks);
  bool accepted = true;
  for (;;) {
    editor.ReadString(prompt, {1, 1}, MaxLen, wid, S);
    const win::Command cmd = editor.GetLastCommand();
    if (cmd == win::ccScreenSize) {
      // The field of the old width goes; the prompt and the field are written again.
      wid = fieldWidth(crt.ScreenWidth());
      Popup->Clear();
      continue;
    }
    // Whatever command is left ends the input, and only ccQuit counts as a refusal. After a mouse
    // press that is not on the close box the loop goes back to ReadString with the same S.
    if (cmd != win::ccMouseSel) {
      accepted = cmd != win::ccQuit;
      break;
    }
    // A press on the close box cancels as Esc does; one on the top edge drags the popup.
    if (platform_.win.HandleMousePress(*Popup) == win::hsRegion3) {
      platform_.win.ClearMouseEvents();
      accepted = false;
      break;
    }
  }
  ClosePopup();
  return accepted;
}

}  // namespace lanrover::dialogs
