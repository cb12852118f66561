#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crt/ConsoleDevice.h"
#include "platform/terminal/ScreenWriter.h"
#include "platform/terminal/TerminalControls.h"
#include "platform/terminal/TerminalStyle.h"

namespace lanrover::terminal {

struct TerminalOptions {
  int inFd = 0;
  int outFd = 1;
  // The terminal type; empty for $TERM.
  std::string term;
};

// The terminal back end. The terminal is taken at the first Present (alternate screen, raw
// keys, mouse reports) and given back by Suspend, Release and the destructor, and by the
// signal guard on a fatal signal. Each update goes out in one write, in the sequences of the
// terminal's terminfo entry (ScreenWriter). Input is read from the descriptor and decoded by
// DecodeInput. Ctrl+C arrives as a byte (no SIGINT in raw mode) and is delivered as a Break
// event.
class TerminalConsole : public crt::ConsoleDevice {
 public:
  explicit TerminalConsole(TerminalOptions options = {});
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  crt::ScreenSize Size() override;
  bool HasColor() override;
  bool HasMouse() override;
  void Present(const std::vector<crt::Cell>& cells, crt::ScreenSize size,
               crt::CursorState cursor) override;
  std::optional<crt::InputEvent> NextEvent(std::chrono::milliseconds wait) override;
  void Bell() override;
  void WriteConsole(std::string_view text) override;
  void StartConsoleLine() override;
  bool Taken() const override { return taken_ != nullptr && !suspended_; }
  void Repaint() override;
  void Suspend() override;
  void Resume() override;
  void DropInput() override;
  void Release() override;

 private:
  struct TakenTerminal;
  void Take();
  void TakeBack();
  // Leaves the screen for the terminal's normal one, unless a suspend left it already.
  void LeaveScreen(TakenTerminal& taken) noexcept;
  // Sends the image (what changed of it), then `after`, in one write; false when the write
  // failed (errno says why).
  bool Draw(std::string_view after = {});
  // The next Draw clears the terminal and sends every cell: what it shows is new or no longer
  // known.
  void ForgetDrawn();
  // What the screen is entered with: the alternate screen, the line-drawing set enabled.
  std::string EnterSequence() const;
  std::optional<crt::ScreenSize> TtySize() const;
  void ResizeNow();
  void QueueResize(crt::ScreenSize size);
  // False when not all of it could be written (errno says why).
  bool WriteRaw(std::string_view bytes) const;
  // Switches mouse reports off and drops the input the terminal has sent meanwhile.
  void MouseOff();
  // Forgets the input read and not delivered, the start of a sequence included.
  void ForgetRead();
  // Reads and drops input until nothing came for `quiet` (waiting no longer than `deadline`)
  // or, when untilAnswered, every status query sent has its answer; at most for the drain's
  // bound.
  void DrainInput(std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds quiet,
                  bool untilAnswered);
  void NoteStatusAnswers(int answers);
  bool ReadInput(std::chrono::milliseconds timeout);
  void Decode(bool final);
  // What gives the terminal back: the normal rendition, the cursor shown, the normal screen;
  // with mouse reports off before it for the signal guard.
  std::string NormalScreenSequence() const;
  std::string RestoreSequence() const;
  // Whether input and output are both a terminal; asked once.
  bool OnTerminal();
  // True when the user's locale gives the terminal UTF-8; decided once, before the first output.
  bool Utf8();

  TerminalOptions options_;
  // What the terminfo entry says, loaded once: each load reads and parses the entry again.
  const TerminalControls& Controls();
  std::optional<TerminalControls> controls_;
  std::optional<bool> color_;
  std::optional<bool> mouse_;
  std::optional<bool> utf8_;
  std::optional<bool> onTerminal_;
  // Whether the terminal has answered a status query in this run, and the queries it has not
  // answered yet. One that has not answered by a hand-over is not asked again.
  bool statusAnswered_ = false;
  int statusOutstanding_ = 0;
  // When the first frame's query went out.
  std::optional<std::chrono::steady_clock::time_point> statusAskedAt_;
  // When the last mouse report was read.
  std::optional<std::chrono::steady_clock::time_point> lastMouseReport_;
  DisplayKind kind_ = DisplayKind::Mono;
  // The terminal while it is taken (suspended or not); none before the first Present and after
  // Release.
  std::unique_ptr<TakenTerminal> taken_;
  bool suspended_ = false;
  bool inputClosed_ = false;
  std::vector<crt::Cell> image_;
  crt::ScreenSize imageSize_{0, 0};
  crt::CursorState cursor_{};
  // The terminal's size while it is taken.
  crt::ScreenSize shown_{0, 0};
  // What the terminal shows, and the bytes of the update being made; made at the take.
  std::optional<ScreenWriter> writer_;
  std::string input_;
  std::optional<std::chrono::steady_clock::time_point> inputSince_;
  std::deque<crt::InputEvent> events_;
};

}  // namespace lanrover::terminal
