#include "platform/terminal/TerminalConsole.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/crt/Cp437.h"
#include "platform/crt/Crt.h"
#include "platform/crt/Keys.h"
#include "platform/crt/SystemClock.h"
#include "platform/posix/UniqueFd.h"
#include "support/OpenDescriptors.h"
#include "support/PseudoTerminal.h"
#include "support/PtyChild.h"
#include "support/SavedEnvironment.h"

namespace lanrover::terminal {
namespace {

using namespace crt;
using testsupport::CloseOnExec;
using testsupport::OpenDescriptors;
using testsupport::OpenedSince;
using testsupport::PseudoTerminal;

using std::chrono::milliseconds;

// The text of terminal output with the back end's own control sequences taken out; a control
// byte that is not part of a well-formed sequence stays in the text.
struct Split {
  std::u32string text;
  std::string strayControls;
  bool validUtf8 = true;
};

Split SplitOutput(const std::string& out) {
  Split split;
  std::size_t i = 0;
  while (i < out.size()) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1B && i + 1 < out.size()) {
      const char next = out[i + 1];
      if (next == '[') {
        std::size_t j = i + 2;
        while (j < out.size() && static_cast<unsigned char>(out[j]) >= 0x20 &&
               static_cast<unsigned char>(out[j]) <= 0x3F) {
          ++j;
        }
        i = j + 1;  // the final byte
        continue;
      }
      if (next == '(' || next == ')') {
        i += 3;
        continue;
      }
      i += 2;  // ESC 7, ESC 8, ESC =, ESC >, ESC M ...
      continue;
    }
    // Cursor motion a terminal description may use between cells.
    if (b == '\r' || b == '\n' || b == '\b') {
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      split.strayControls.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (b < 0x80) {
      split.text.push_back(b);
      ++i;
      continue;
    }
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > out.size()) {
      split.validUtf8 = false;
      ++i;
      continue;
    }
    char32_t code = b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(out[i + k]) & 0x3F);
    }
    if (code >= 0x80 && code < 0xA0) split.strayControls.push_back('?');
    split.text.push_back(code);
    i += length;
  }
  return split;
}

class TerminalConsoleTest : public testing::Test {
 protected:
  void SetUp() override { unsetenv("NO_COLOR"); }
  TerminalOptions Options() { return {pty.SlaveFd(), pty.SlaveFd(), "xterm-256color"}; }

  PseudoTerminal pty{{80, 25}};
};

TEST_F(TerminalConsoleTest, EveryByteReachesTheTerminalAsItsGlyphAndNoControlByteLeaks) {
  TerminalConsole console(Options());
  std::vector<Cell> cells(80 * 25);
  for (int i = 0; i < 256; ++i) {
    cells[static_cast<std::size_t>(i / 64) * 80 + (i % 64)] =
        Cell{static_cast<std::uint8_t>(i), static_cast<Attr>(i)};
  }
  console.Present(cells, {80, 25}, {1, 1, CursorShape::Hidden});
  console.Release();
  const std::string out = pty.Take();
  // Attribute 1Eh, yellow on blue, in the terminal's colour order.
  EXPECT_NE(out.find("\x1B[93m"), std::string::npos);
  EXPECT_NE(out.find("\x1B[44m"), std::string::npos);
  const Split split = SplitOutput(out);
  EXPECT_TRUE(split.validUtf8);
  EXPECT_EQ(split.strayControls, "");
  const std::set<char32_t> shown(split.text.begin(), split.text.end());
  for (int i = 0; i < 256; ++i) {
    // One column each, or the terminal's layout would drift from the screen's.
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(i)))), 1) << i;
    EXPECT_TRUE(shown.count(Cp437Glyph(static_cast<std::uint8_t>(i))))
        << "byte " << i << " glyph U+" << std::hex << static_cast<unsigned>(Cp437Glyph(i));
  }
}

// The locale variables of the environment set for one test and put back after it.
class LocaleSetting {
 public:
  explicit LocaleSetting(const char* all) { setenv("LC_ALL", all, 1); }
  ~LocaleSetting() {
    saved_.Restore();
    std::setlocale(LC_CTYPE, "");
  }

 private:
  testsupport::SavedEnvironment saved_{"LC_ALL", "LC_CTYPE", "LANG"};
};

// In a locale whose character set is not UTF-8 only ASCII goes out: lines and blocks in the
// terminal's line-drawing set, every other glyph as its nearest ASCII. A UTF-8 locale that is
// asked for but not installed still gets the glyphs.
TEST_F(TerminalConsoleTest, ALocaleWithoutUtf8GetsLineDrawingAndAsciiOnly) {
  struct Case {
    const char* locale;
    bool utf8;
  };
  for (const Case c : {Case{"C", false}, Case{"POSIX", false}, Case{"xx_YY.UTF-8", true}}) {
    SCOPED_TRACE(c.locale);
    const LocaleSetting locale(c.locale);
    PseudoTerminal term{{80, 25}};
    TerminalConsole console({term.SlaveFd(), term.SlaveFd(), "xterm-256color"});
    console.WriteConsole("Caf\x82 \xC9\xCD\xBB\r\n");
    std::vector<Cell> cells(80 * 25);
    for (int i = 0; i < 256; ++i) {
      cells[static_cast<std::size_t>(i / 64) * 80 + (i % 64)] =
          Cell{static_cast<std::uint8_t>(i), 0x1E};
    }
    const std::string frame = "\xC9\xCD\xBB \xB2\xB2 Caf\x82 \x07";
    for (std::size_t i = 0; i < frame.size(); ++i) {
      cells[10 * 80 + i] = Cell{static_cast<std::uint8_t>(frame[i]), 0x07};
    }
    console.Present(cells, {80, 25}, {1, 1, CursorShape::Hidden});
    console.Release();
    const std::string out = term.Take();
    const bool ascii = std::all_of(out.begin(), out.end(),
                                   [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    EXPECT_EQ(ascii, !c.utf8);
    const Split split = SplitOutput(out);
    EXPECT_EQ(split.strayControls, "");
    if (c.utf8) {
      EXPECT_NE(out.find("Caf\u00E9 \u2554\u2550\u2557"), std::string::npos);
      EXPECT_NE(out.find("\u2554\u2550\u2557 \u2593\u2593 Caf\u00E9 \u2022"), std::string::npos);
      continue;
    }
    // Plain console output has no line-drawing set: the stand-ins.
    EXPECT_NE(out.find("Cafe +=+\r"), std::string::npos);
    // xterm's line drawing: ESC ( 0 in, ESC ( B out; the frame's letters between (the colour
    // settings between them taken out).
    std::string plain;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out.compare(i, 2, "\x1B[") == 0) {
        i = out.find_first_of("ABCDEFGHJKdhlmnr", i + 2);
        if (i == std::string::npos) break;
        continue;
      }
      plain.push_back(out[i]);
    }
    EXPECT_NE(plain.find("\x1B(0lqk\x1B(B \x1B(0aa\x1B(B Cafe *"), std::string::npos) << plain;
  }
}

TEST_F(TerminalConsoleTest, ConsoleTextBeforeTheScreenIsPlainAndTheScreenIsTakenAtFirstPresent) {
  TerminalConsole console(Options());
  console.WriteConsole("Banner \x01\x1B[2J\n");
  EXPECT_FALSE(console.Taken());
  EXPECT_EQ(pty.Take(), "Banner \u263A\u2190[2J\r\n");
  std::vector<Cell> cells(80 * 25, Cell{'x', 0x1F});
  console.Present(cells, {80, 25}, {});
  EXPECT_TRUE(console.Taken());
  const std::string taken = pty.Take();
  EXPECT_NE(taken.find("\x1B[?1049h"), std::string::npos) << "alternate screen";
  EXPECT_NE(taken.find("\x1B[?1002h\x1B[?1006h"), std::string::npos) << "mouse reports";
  EXPECT_LE(taken.size(), 16u * 1024u);
  console.Release();
  const std::string released = pty.Take();
  EXPECT_NE(released.find("\x1B[?1049l"), std::string::npos);
  EXPECT_NE(released.find("\x1B[?1006l\x1B[?1002l"), std::string::npos);
}

TEST_F(TerminalConsoleTest, KeysAndMouseComeDecodedAndEscAloneAfterItsTime) {
  TerminalConsole console(Options());
  console.Present(std::vector<Cell>(80 * 25), {80, 25}, {});
  pty.Take();
  pty.Type("a\x1B[A\x03\x1B[<0;12;7M");
  std::vector<InputEvent> events;
  while (events.size() < 4) {
    const auto event = console.NextEvent(milliseconds(2000));
    ASSERT_TRUE(event) << "after " << events.size() << " events";
    events.push_back(*event);
  }
  EXPECT_EQ(events[0].key, 0x1E61);
  EXPECT_EQ(events[1].key, kKeyUp);
  EXPECT_EQ(events[2].kind, InputEvent::Kind::Break);
  EXPECT_EQ(events[3].kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(events[3].mouse.col, 12);
  EXPECT_EQ(events[3].mouse.row, 7);
  pty.Type("\x1B");
  const auto esc = console.NextEvent(milliseconds(2000));
  ASSERT_TRUE(esc);
  EXPECT_EQ(esc->key, kKeyEsc);
  EXPECT_EQ(console.NextEvent(milliseconds(0)), std::nullopt);
}

TEST_F(TerminalConsoleTest, SuspendGivesTheTerminalBackAndResumeRepaintsWithoutOldKeys) {
  TerminalConsole console(Options());
  std::vector<Cell> cells(80 * 25, Cell{'#', 0x07});
  console.Present(cells, {80, 25}, {});
  pty.Take();
  console.Suspend();
  EXPECT_FALSE(console.Taken());
  const std::string suspended = pty.Take();
  EXPECT_NE(suspended.find("\x1B[?1049l"), std::string::npos);
  EXPECT_NE(suspended.find("\x1B[?1002l"), std::string::npos);
  console.WriteConsole("child output\n");
  EXPECT_EQ(pty.Take(), "child output\r\n");
  pty.Type("typed while away");
  pty.Take();  // the typed keys reach the line discipline before the launcher comes back
  console.Resume();
  EXPECT_TRUE(console.Taken());
  const std::string resumed = pty.Take();
  EXPECT_NE(resumed.find("\x1B[?1049h"), std::string::npos);
  EXPECT_NE(resumed.find("####"), std::string::npos) << "repainted";
  EXPECT_EQ(console.NextEvent(milliseconds(100)), std::nullopt);
}

// Keys read with one that was delivered but not delivered themselves (a second Enter read with
// the first) are dropped at the hand-over: the pause reads only what is typed after it.
TEST_F(TerminalConsoleTest, KeysReadButNotDeliveredAreDroppedAtTheHandOver) {
  TerminalConsole console(Options());
  console.Present(std::vector<Cell>(80 * 25), {80, 25}, {});
  pty.Take();
  pty.Type("ab");
  const auto first = console.NextEvent(milliseconds(2000));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->key, 0x1E61);
  console.Suspend();
  pty.Take();
  pty.Type("c");
  const auto next = console.NextEvent(milliseconds(2000));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->key, 0x2E63) << "the b read before the hand-over came back";
  console.Resume();
  EXPECT_EQ(console.NextEvent(milliseconds(100)), std::nullopt);
}

// Each update sends only what changed since the last one, so the screen writer's own copy must
// be the last image all the same: the repaint after a hand-over, drawn from that copy, is the
// repaint of a console that was shown that image alone. The steps change a row's first and last
// cells, a run in the middle, an attribute alone, the last row, and a change back.
TEST_F(TerminalConsoleTest, UpdatesOfChangedCellsLeaveTheScreenOfTheLastImage) {
  const auto cellAt = [](std::vector<Cell>& image, int row, int col) -> Cell& {
    return image[static_cast<std::size_t>(row) * 80 + static_cast<std::size_t>(col)];
  };
  std::vector<std::vector<Cell>> steps(1, std::vector<Cell>(80 * 25));
  for (std::size_t i = 0; i < steps[0].size(); ++i) {
    steps[0][i] = Cell{static_cast<std::uint8_t>('A' + i % 26), static_cast<Attr>(0x07 + i % 7)};
  }
  const auto next = [&](const std::function<void(std::vector<Cell>&)>& change) {
    steps.push_back(steps.back());
    change(steps.back());
  };
  next([&](auto& image) {
    cellAt(image, 3, 0) = Cell{'x', 0x1E};
    cellAt(image, 3, 79) = Cell{'y', 0x1E};
  });
  next([&](auto& image) {
    for (int col = 30; col < 40; ++col) cellAt(image, 10, col) = Cell{'=', 0x70};
  });
  next([&](auto& image) { cellAt(image, 12, 5).attr = 0x4F; });
  next([&](auto& image) { cellAt(image, 24, 79) = Cell{'z', 0x02}; });
  next([&](auto& image) { image = steps[0]; });
  const auto repaint = [](PseudoTerminal& terminal, const std::vector<std::vector<Cell>>& shown) {
    TerminalConsole console({terminal.SlaveFd(), terminal.SlaveFd(), "xterm-256color"});
    for (const auto& image : shown) console.Present(image, {80, 25}, {1, 1, CursorShape::Hidden});
    console.Suspend();
    terminal.Take();
    console.Resume();
    return terminal.Take();
  };
  for (std::size_t last = 1; last < steps.size(); ++last) {
    PseudoTerminal alone({80, 25});
    const std::string expected = repaint(alone, {steps[last]});
    const std::vector<std::vector<Cell>> shown(
        steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    EXPECT_EQ(repaint(pty, shown), expected) << "after step " << last;
  }
}

TEST_F(TerminalConsoleTest, AResizeRedrawsTheImageAtTheNewSize) {
  TerminalConsole console(Options());
  std::vector<Cell> cells(80 * 25, Cell{'a', 0x07});
  console.Present(cells, {80, 25}, {});
  pty.Take();
  pty.Resize({60, 20});
  raise(SIGWINCH);
  const auto event = console.NextEvent(milliseconds(2000));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, InputEvent::Kind::Resize);
  EXPECT_EQ(event->size, (ScreenSize{60, 20}));
  EXPECT_EQ(console.Size(), (ScreenSize{60, 20}));
  const std::string redrawn = pty.Take();
  EXPECT_NE(redrawn.find(std::string(60, 'a')), std::string::npos);
}

TEST_F(TerminalConsoleTest, NoColorMakesAMonochromeDisplay) {
  setenv("NO_COLOR", "1", 1);
  TerminalConsole mono(Options());
  EXPECT_FALSE(mono.HasColor());
  setenv("NO_COLOR", "", 1);
  TerminalConsole color(Options());
  EXPECT_TRUE(color.HasColor());
  unsetenv("NO_COLOR");
  TerminalConsole dumb({pty.SlaveFd(), pty.SlaveFd(), "vt100"});
  EXPECT_FALSE(dumb.HasColor());
}

TEST(TerminalConsoleWithoutTerminal, DrawingIntoAPipeThrowsNoTerminalAndConsoleTextStaysPlain) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const posix::UniqueFd readEnd(fds[0]);
  const posix::UniqueFd writeEnd(fds[1]);
  {
    TerminalConsole console({fds[0], fds[1], "xterm"});
    console.WriteConsole("usage\n");
    EXPECT_THROW(console.Present(std::vector<Cell>(80 * 25), {80, 25}, {}), NoTerminal);
    EXPECT_FALSE(console.Taken());
    EXPECT_EQ(console.Size(), (ScreenSize{80, 25}));
  }
  char buffer[16] = {};
  EXPECT_EQ(read(fds[0], buffer, sizeof buffer), 6);
  EXPECT_EQ(std::string(buffer), "usage\n");
}

TEST(TerminalConsoleWithoutTerminal, WaitingForAKeyOnClosedInputThrowsInsteadOfHanging) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const posix::UniqueFd readEnd(fds[0]);
  ::close(fds[1]);
  TerminalConsole console({fds[0], fds[0], "xterm"});
  SystemClock clock;
  Crt crt(console, clock);
  EXPECT_FALSE(crt.KeyPressed());
  EXPECT_THROW(crt.ReadKeyWord(), NoTerminal);
}

TEST_F(TerminalConsoleTest, AZeroLengthWaitSeesAKeyTypedSince) {
  TerminalConsole console(Options());
  console.Present(std::vector<Cell>(80 * 25), {80, 25}, {});
  EXPECT_EQ(console.NextEvent(milliseconds(0)), std::nullopt);
  pty.Type("k");
  // The key takes a moment to pass the line discipline; only zero-length waits look for it.
  std::optional<InputEvent> event;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!event && std::chrono::steady_clock::now() < deadline) {
    event = console.NextEvent(milliseconds(0));
    if (!event) std::this_thread::sleep_for(milliseconds(1));
  }
  ASSERT_TRUE(event);
  EXPECT_EQ(event->key & 0xFF, 'k');
}

TEST_F(TerminalConsoleTest, EveryDescriptorItOpensIsCloseOnExec) {
  const std::set<int> before = OpenDescriptors();
  TerminalConsole console(Options());
  console.Present(std::vector<Cell>(80 * 25), {80, 25}, {});
  const std::vector<int> opened = OpenedSince(before);
  for (const int fd : opened) EXPECT_TRUE(CloseOnExec(fd)) << "descriptor " << fd;
  EXPECT_GE(opened.size(), 2u) << "the terminal's own duplicates";
}

TEST_F(TerminalConsoleTest, AnOutputThatCannotBeWrittenThrowsNoTerminalAndLeavesNoDescriptor) {
  // The terminal opened for reading only: its duplicate cannot become a stream for writing.
  posix::UniqueFd readOnlyOwner(open(ttyname(pty.SlaveFd()), O_RDONLY | O_NOCTTY | O_CLOEXEC));
  ASSERT_TRUE(readOnlyOwner);
  const int readOnly = readOnlyOwner.Get();
  const std::set<int> before = OpenDescriptors();
  {
    TerminalConsole console({pty.SlaveFd(), readOnly, "xterm-256color"});
    EXPECT_THROW(console.Present(std::vector<Cell>(80 * 25), {80, 25}, {}), NoTerminal);
    EXPECT_FALSE(console.Taken());
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// A take that fails after its first steps gives back what they took: the signal guard is gone
// (a second take would be refused while it stays), and the tty modes are as they were.
TEST_F(TerminalConsoleTest, AFailedTakeGivesBackWhatItTookSoTheNextTakeWorks) {
  posix::UniqueFd readOnlyOwner(open(ttyname(pty.SlaveFd()), O_RDONLY | O_NOCTTY | O_CLOEXEC));
  ASSERT_TRUE(readOnlyOwner);
  const int readOnly = readOnlyOwner.Get();
  termios before{};
  ASSERT_EQ(tcgetattr(pty.SlaveFd(), &before), 0);
  {
    TerminalConsole failing({pty.SlaveFd(), readOnly, "xterm-256color"});
    EXPECT_THROW(failing.Present(std::vector<Cell>(80 * 25), {80, 25}, {}), NoTerminal);
  }
  readOnlyOwner.Reset();
  TerminalConsole console(Options());
  EXPECT_NO_THROW(console.Present(std::vector<Cell>(80 * 25), {80, 25}, {}));
  EXPECT_TRUE(console.Taken());
  console.Release();
  termios after{};
  ASSERT_EQ(tcgetattr(pty.SlaveFd(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST_F(TerminalConsoleTest, ATerminalWithoutCursorAddressingThrowsNoTerminal) {
  TerminalConsole console({pty.SlaveFd(), pty.SlaveFd(), "dumb"});
  EXPECT_THROW(console.Present(std::vector<Cell>(80 * 25), {80, 25}, {}), NoTerminal);
  EXPECT_FALSE(console.Taken());
}

TEST_F(TerminalConsoleTest, AConsoleLineStartsWhereTheChildLeftTheCursorOrBelow) {
  TerminalConsole console(Options());
  console.Present(std::vector<Cell>(80 * 25), {80, 25}, {});
  console.Suspend();
  pty.Take();
  console.StartConsoleLine();
  // As wide as the terminal: it wraps unless it began a line; then back and cleared.
  EXPECT_EQ(pty.Take(), std::string(80, ' ') + "\r\x1B[K");
}

TEST_F(TerminalConsoleTest, AnUnknownTerminalTypeThrowsNoTerminal) {
  TerminalConsole console({pty.SlaveFd(), pty.SlaveFd(), "no-such-terminal-type"});
  EXPECT_THROW(console.Present(std::vector<Cell>(80 * 25), {80, 25}, {}), NoTerminal);
}

// The first frame goes out before the guard's handlers of the signals sent from outside: one sent
// while that frame is still being written waits, and still leaves the terminal as it found it.
TEST(TerminalConsoleSignals, ASignalSentWhileTheFirstFrameIsWrittenStillRestoresTheTerminal) {
  // Big enough, with a colour change in every cell, that the pty cannot take it at once.
  constexpr crt::ScreenSize kSize{200, 100};
  std::vector<Cell> cells(static_cast<std::size_t>(kSize.cols) * kSize.rows);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i] = Cell{static_cast<std::uint8_t>('A' + i % 26), static_cast<Attr>(i * 7 % 256)};
  }
  testsupport::PtyChild child = testsupport::PtyChild::Run(
      [&cells] {
        TerminalConsole console({STDIN_FILENO, STDOUT_FILENO, "xterm-256color"});
        console.Present(cells, {200, 100}, {});
        for (;;) pause();
        return 0;
      },
      kSize);
  termios before{};
  ASSERT_EQ(tcgetattr(child.Slave(), &before), 0);
  // Sent once the child is held in the frame's write.
  const std::string syscall = "/proc/" + std::to_string(child.Pid()) + "/syscall";
  const auto writing = [&] {
    std::ifstream in(syscall);
    int number = -1;
    return in >> number && number == SYS_write;
  };
  const auto start = std::chrono::steady_clock::now();
  while (!writing() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(writing()) << "the frame's write never waited for the terminal";
  ASSERT_EQ(kill(child.Pid(), SIGTERM), 0);
  std::string written;
  char buffer[65536];
  std::optional<int> status;
  while (!(status = child.Ended())) {
    pollfd wait{child.Master(), POLLIN, 20};
    if (poll(&wait, 1, 20) > 0) {
      const ssize_t n = read(child.Master(), buffer, sizeof buffer);
      if (n > 0) written.append(buffer, static_cast<std::size_t>(n));
    }
  }
  for (pollfd wait{child.Master(), POLLIN, 0}; poll(&wait, 1, 50) > 0;) {
    const ssize_t n = read(child.Master(), buffer, sizeof buffer);
    if (n <= 0) break;
    written.append(buffer, static_cast<std::size_t>(n));
  }
  ASSERT_TRUE(WIFSIGNALED(*status)) << *status;
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);
  // The whole frame (its last cell), then the way back to the screen the terminal had.
  const std::size_t lastCell = written.rfind('A' + (cells.size() - 1) % 26);
  const std::size_t left = written.rfind("\x1B[?1049l");
  ASSERT_NE(left, std::string::npos) << "the screen was not left";
  EXPECT_LT(lastCell, left);
  termios after{};
  ASSERT_EQ(tcgetattr(child.Slave(), &after), 0);
  EXPECT_NE(after.c_lflag & ICANON, 0u);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
}

}  // namespace
}  // namespace lanrover::terminal
