#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/crt/Crt.h"
#include "platform/crt/HeadlessConsole.h"
#include "platform/crt/Mouse.h"
#include "platform/crt/ScreenDump.h"
#include "platform/crt/VirtualClock.h"
#include "platform/win/Toolkit.h"
#include "support/TempDrives.h"

namespace lanrover::testsupport {

struct TestWorldOptions {
  crt::ScreenSize size{80, 25};
  bool color = true;
  bool mouse = true;
  TempDrivesOptions drives;
};

// One headless world for a test: a screen of the size asked with scripted input (console),
// a virtual clock, the screen service, the mouse driver, the window toolkit and DOS services
// on temporary drives, bundled as the Platform the launcher takes.
//
//   TestWorld world;
//   world.console.PushKeys("\r");
//   SomethingThatDraws(world.platform);
//   EXPECT_EQ(world.Row(1).substr(0, 5), "Hello");
class TestWorld {
 public:
  explicit TestWorld(TestWorldOptions options = {});
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  crt::VirtualClock clock;
  crt::HeadlessConsole console;
  crt::Crt crt;
  crt::Mouse mouse;
  win::Toolkit win;
  TempDrives drives;
  Platform platform;

  // The virtual screen's rows, as text and attributes (1-based; columns col1..col2).
  std::string Row(int row) const { return crt::RowText(crt, row); }
  std::string Row(int row, int col1, int col2) const { return crt::RowText(crt, row, col1, col2); }
  std::vector<crt::Attr> Attrs(int row) const { return crt::RowAttrs(crt, row); }
  std::vector<crt::Attr> Attrs(int row, int col1, int col2) const {
    return crt::RowAttrs(crt, row, col1, col2);
  }
  std::string Screen() const { return crt::ScreenText(crt); }
};

}  // namespace lanrover::testsupport
