#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/crt/Clock.h"
#include "platform/crt/Crt.h"
#include "platform/crt/Mouse.h"
#include "platform/headless/HeadlessConsole.h"
#include "platform/headless/ScreenDump.h"
#include "platform/headless/VirtualClock.h"
#include "platform/netware/NoNetwork.h"
#include "platform/win/CommandProcessor.h"
#include "platform/win/Toolkit.h"
#include "support/RecordingExec.h"
#include "support/RecordingLog.h"
#include "support/TempDrives.h"

namespace lanrover::testsupport {

struct TestWorldOptions {
  crt::ScreenSize size{80, 25};
  bool color = true;
  bool mouse = true;
  TempDrivesOptions drives{};
  // The toolkit's command processors take mouse events, as the launcher has them after start-up.
  bool mouseCommands = false;
  // The virtual clock's local time at the start.
  crt::LocalDateTime start{};
  // The platform's network factory; none: a workstation without a network.
  netware::NetworkFactory* network = nullptr;
};

// One headless world for a test, the second builder of the Platform the launcher takes (the host
// factory is the first): a screen of the size asked with scripted input (console), a virtual
// clock, the screen service, the mouse driver, the window toolkit, DOS services on temporary
// drives, an exec service that records the launches, a workstation without a network and a log
// that records its lines. Console is
// the headless console or one derived from it that also watches what the program does.
//
//   TestWorld world;
//   world.console.PushKeys("\r");
//   SomethingThatDraws(world.platform);
//   EXPECT_EQ(world.Row(1).substr(0, 5), "Hello");
template <class Console>
class BasicTestWorld {
 public:
  explicit BasicTestWorld(TestWorldOptions options = {})
      : clock(options.start),
        console(clock, options.size, options.color),
        crt(console, clock),
        mouse(crt),
        win(crt, mouse),
        drives(std::move(options.drives)),
        platform{crt,
                 mouse,
                 win,
                 drives.Dos(),
                 clock,
                 exec,
                 options.network != nullptr ? *options.network : network,
                 log} {
    console.SetMouse(options.mouse);
    if (options.mouseCommands) {
      win.PickCommands.cpOptionsOn(win::cpEnableMouse);
      win.EditCommands.cpOptionsOn(win::cpEnableMouse);
      win.DialogCommands.cpOptionsOn(win::cpEnableMouse);
    }
  }
  BasicTestWorld(const BasicTestWorld&) = delete;
  BasicTestWorld& operator=(const BasicTestWorld&) = delete;

  crt::VirtualClock clock;
  Console console;
  crt::Crt crt;
  crt::Mouse mouse;
  win::Toolkit win;
  TempDrives drives;
  RecordingExec exec;
  netware::NoNetwork network;
  RecordingLog log;
  Platform platform;

  // The virtual screen's rows, as text and attributes (1-based; columns col1..col2).
  std::string Row(int row) const { return crt::RowText(crt, row); }
  std::string Row(int row, int col1, int col2) const { return crt::RowText(crt, row, col1, col2); }
  std::vector<crt::Attr> Attrs(int row) const { return crt::RowAttrs(crt, row); }
  std::vector<crt::Attr> Attrs(int row, int col1, int col2) const {
    return crt::RowAttrs(crt, row, col1, col2);
  }
  std::string Screen() const { return crt::ScreenText(crt); }
  // Every cell of the virtual screen, row by row.
  std::vector<crt::Cell> Cells() const {
    std::vector<crt::Cell> cells;
    for (int row = 1; row <= crt.ScreenHeight(); ++row) {
      for (int col = 1; col <= crt.ScreenWidth(); ++col) cells.push_back(crt.CellAt(col, row));
    }
    return cells;
  }
  // Fills the screen with a pattern, so that restored and see-through cells can be told apart.
  void Pattern() {
    for (int row = 1; row <= crt.ScreenHeight(); ++row) {
      for (int col = 1; col <= crt.ScreenWidth(); ++col) {
        crt.PutCell(col, row, {static_cast<std::uint8_t>('a' + (col + row) % 26), 0x07});
      }
    }
  }

  // Scripted mouse events at a cell.
  void Press(int col, int row, crt::MouseButton button = crt::MouseButton::Left) {
    console.PushMouse({crt::MouseEvent::Kind::Press, button, col, row});
  }
  void Motion(int col, int row) {
    console.PushMouse({crt::MouseEvent::Kind::Motion, crt::MouseButton::Left, col, row});
  }
  void Release(int col, int row) {
    console.PushMouse({crt::MouseEvent::Kind::Release, crt::MouseButton::Left, col, row});
  }
};

using TestWorld = BasicTestWorld<crt::HeadlessConsole>;

// `count` cells' worth of one attribute, to compare with a row's attributes.
inline std::vector<crt::Attr> Repeat(crt::Attr attr, int count) {
  return std::vector<crt::Attr>(static_cast<std::size_t>(count), attr);
}

}  // namespace lanrover::testsupport
