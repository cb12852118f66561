#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "platform/crt/Cell.h"
#include "platform/crt/ColorSet.h"
#include "platform/win/Frame.h"
#include "platform/win/WindowOptions.h"

namespace lanrover::win {
class RawWindow;
class DialogBox;
}  // namespace lanrover::win

namespace lanrover::dialogs {

// The launcher's one way of speaking to the user in the middle of the screen: the message
// dialog, the timed notice and the one-line prompt. Every window is centred, framed and
// shadowed, and lives only inside the operation that opens it. One object per run; the start-up
// gives it its colours.
class KvDialog {
 public:
  // Switches the mouse on in the toolkit's pick list, line editor and dialog command processors.
  explicit KvDialog(Platform& platform);
  KvDialog(const KvDialog&) = delete;
  KvDialog& operator=(const KvDialog&) = delete;
  ~KvDialog();

  // Framed, cleared when drawn, and the screen under the window put back when it goes.
  static constexpr std::uint32_t DialogOpts = win::wBordered | win::wClear | win::wSaveContents;
  static constexpr std::string_view ErrorHdr = " ERROR ";

  // The popups' colours: the dialogs and prompts, the wait window and information lines, the
  // dialog's buttons. The toolkit's own until the start-up gives the colour sets' (one call).
  void UsePopupColors(const crt::ColorSet& dialog, const crt::ColorSet& information,
                      const crt::DialogColorSet& buttons);
  const crt::ColorSet& DialogColors() const { return dialogColors_; }
  const crt::ColorSet& InformationColors() const { return informationColors_; }
  const crt::DialogColorSet& DialogButtonColors() const { return dialogButtonColors_; }

 private:
  // The toolkit's own, until the start-up gives the colour sets'.
  crt::ColorSet dialogColors_{
      0x1A, 0x07, 0x1E, 0x0F, 0x1A, 0x07, 0x1A, 0x70, 0x08, 0x0F, 0x4F, 0x70, 0x30,
      0x07, 0x30, 0x07, 0x30, 0x07, 0x1E, 0x07, 0x31, 0x0F, 0x17, 0x07, 0x13, 0x07,
      0x13, 0x0F, 0x30, 0x70, 0x3E, 0x0F, 0x5F, 0x70, 0x31, 0x0F, 0x31, 0x0F, 0x31,
      0x0F, 0x3E, 0x70, 0x17, 0x07, 0x1F, 0x0F, 0x1F, 0x0F, 0x3F, 0x70, 0x1F, 0x0F,
      0x1F, 0x0F, 0x1B, 0x70, 0x1E, 0x09, 0x5F, 0x70, 0x4F, 0x70,
  };
  crt::ColorSet informationColors_{
      0x4E, 0x07, 0x1E, 0x0F, 0x1A, 0x07, 0x1A, 0x70, 0x08, 0x0F, 0x4F, 0x70, 0x30,
      0x07, 0x30, 0x07, 0x30, 0x07, 0x1E, 0x07, 0x31, 0x0F, 0x17, 0x07, 0x13, 0x07,
      0x13, 0x0F, 0x30, 0x70, 0x3E, 0x0F, 0x5F, 0x70, 0x31, 0x0F, 0x31, 0x0F, 0x31,
      0x0F, 0x3E, 0x70, 0x17, 0x07, 0x1F, 0x0F, 0x1F, 0x0F, 0x3F, 0x70, 0x1F, 0x0F,
      0x1F, 0x0F, 0x1B, 0x70, 0x1E, 0x09, 0x5F, 0x70, 0x4F, 0x70,
  };
  crt::DialogColorSet dialogButtonColors_{
      0x0E, 0x0F, 0x20, 0x07, 0x2B, 0x07, 0x2E, 0x0F, 0x2F, 0x0F, 0x70,
      0x70, 0x10, 0x0F, 0x30, 0x07, 0x70, 0x07, 0x3E, 0x0F, 0x3F, 0x0F,
  };

 public:
  // The wait window's block frame: full blocks at the corners, half blocks along the edges.
  win::FrameArray SldWindowFrame = {0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC, 0xDD, 0xDE};
  // When true the message dialog rings the bell as it opens.
  bool Bell = false;

  // The message dialog with an "O&k" button; returns when the user has dismissed it. A header
  // or message too wide for the screen shows nothing and rings the bell.
  void PopupMessage(std::string_view Header, std::string_view Msg);
  void PopupErrorMessage(std::string_view Msg);
  void InsufficientMemory();
  void PopupMessagePrim(std::string_view Header, std::string_view Msg);

  // A one-line notice for DelayCount milliseconds (in 50 ms steps, at least one), ended early
  // by a key unless ForceWait; the key is read and thrown away.
  void PopupDelayMessage(std::string_view Msg, unsigned DelayCount, bool ForceWait);

  // A one-line prompt editing S (at most MaxLen characters). True when the input was accepted;
  // false when it was cancelled or the prompt could not be shown (the bell rings then).
  bool PopupGetStringPrim(std::string_view Header, std::string_view Prompt, bool ForceUp,
                          bool TrimBlanks, bool Password, int MaxLen, std::string& S);

  // Builds the message dialog (not yet drawn) or the one-line popup (drawn), centred, at least
  // Wid columns wide; false, with nothing left behind, when the window cannot be had.
  bool InitDialog(std::string_view Header, int Wid);
  bool InitPopup(std::string_view Header, int Wid);
  // Erase the window, putting back the screen under it, and destroy it.
  void ClosePopup();
  void CloseDialog();

  // The dialog's text attribute, by colour or mono.
  crt::Attr GetTextAttr() const;

  Platform& Host() { return platform_; }

 private:
  // The frame decoration both windows share: header, shadow, close box and hot bar.
  bool Decorate(win::RawWindow& window, const std::string& header);

  Platform& platform_;
  std::unique_ptr<win::RawWindow> Popup;
  std::unique_ptr<win::DialogBox> Dialog;
};

}  // namespace lanrover::dialogs
