#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crt/ConsoleDevice.h"
#include "platform/terminal/TerminalStyle.h"

namespace lanrover::terminal {

struct TerminalOptions {
  int inFd = 0;
  int outFd = 1;
  // The terminal type; empty for $TERM.
  std::string term;
};

// The ncursesw back end. The terminal is taken at the first Present (alternate screen, raw
// keys, mouse reports) and given back by Suspend, Release and the destructor, and by the
// signal guard on a fatal signal. Input is read from the descriptor and decoded by
// DecodeInput; ncurses only draws. Ctrl+C arrives as a byte (no SIGINT in raw mode) and is
// delivered as a Break event.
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
  // Leaves ncurses' screen for the terminal's normal one, unless a suspend left it already.
  void LeaveScreen(TakenTerminal& taken) noexcept;
  void Draw();
  // The next Draw hands ncurses the whole image: its screen is new or no longer the one drawn.
  void ForgetDrawn();
  void Update();
  std::optional<crt::ScreenSize> TtySize() const;
  void ResizeNow();
  void QueueResize(crt::ScreenSize size);
  void WriteRaw(std::string_view bytes) const;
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
  std::string RestoreSequence() const;
  std::string NormalReset() const;
  int PairFor(const TerminalStyle& style);
  // True when the user's locale gives the terminal UTF-8; decided once, before the first output.
  bool Utf8();

  TerminalOptions options_;
  // What the terminfo entry says, loaded once: each load reads and parses the entry again.
  struct TerminfoFacts {
    bool known = false;       // the entry was found
    bool addressing = false;  // it can put the cursor at a place
    bool colors = false;      // at least 8 colours
    bool mouseKey = false;    // it names a mouse report (kmous)
  };
  const TerminfoFacts& Facts();
  std::optional<TerminfoFacts> facts_;
  std::optional<bool> color_;
  std::optional<bool> mouse_;
  std::optional<bool> utf8_;
  // Whether the terminal has answered a status query in this run, and the queries it has not
  // answered yet. One that has not answered by a hand-over is not asked again.
  bool statusAnswered_ = false;
  int statusOutstanding_ = 0;
  // When the first frame's query went out.
  std::optional<std::chrono::steady_clock::time_point> statusAskedAt_;
  // When the last mouse report was read.
  std::optional<std::chrono::steady_clock::time_point> lastMouseReport_;
  DisplayKind kind_ = DisplayKind::Mono;
  int colors_ = 8;
  std::vector<bool> pairReady_;
  struct StreamCloser {
    void operator()(std::FILE* stream) const noexcept { std::fclose(stream); }
  };
  using Stream = std::unique_ptr<std::FILE, StreamCloser>;
  static Stream OwnStream(int fd, const char* mode);
  // The terminal while it is taken (suspended or not); none before the first Present and after
  // Release.
  std::unique_ptr<TakenTerminal> taken_;
  bool suspended_ = false;
  bool inputClosed_ = false;
  std::vector<crt::Cell> image_;
  crt::ScreenSize imageSize_{0, 0};
  crt::CursorState cursor_{};
  // What the last Draw left in ncurses' screen, cell for cell, at the size it was drawn.
  std::vector<crt::Cell> drawn_;
  crt::ScreenSize drawnSize_{0, 0};
  std::string input_;
  std::optional<std::chrono::steady_clock::time_point> inputSince_;
  std::deque<crt::InputEvent> events_;
};

}  // namespace lanrover::terminal
