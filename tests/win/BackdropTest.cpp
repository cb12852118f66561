#include "platform/win/Backdrop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/crt/Crt.h"
#include "platform/win/Toolkit.h"
#include "win/WinWorld.h"

namespace lanrover::win::test {
namespace {

// A new screen size paints every layer that lives, bottom first; a layer that goes takes only
// itself away, whichever it is; without one the cells are kept, cut or padded.
TEST(Backdrop, ANewSizePaintsTheLayersThatLiveBottomFirst) {
  WinWorld world;
  std::vector<std::string> painted;
  const auto paintedAt = [&](crt::ScreenSize size) {
    painted.clear();
    world.console.PushResize(size);
    EXPECT_EQ(world.win.GetCommand(world.win.PickCommands).cmd, ccScreenSize);
    return painted;
  };
  using Painted = std::vector<std::string>;
  std::optional<Backdrop> screen(std::in_place, world.win, [&] { painted.push_back("screen"); });
  {
    const Backdrop lines(world.win, [&] { painted.push_back("lines"); });
    EXPECT_EQ(paintedAt({100, 30}), (Painted{"screen", "lines"}));
  }
  EXPECT_EQ(paintedAt({80, 25}), (Painted{"screen"}));
  {
    const Backdrop lines(world.win, [&] { painted.push_back("lines"); });
    screen.reset();
    EXPECT_EQ(paintedAt({90, 25}), (Painted{"lines"}));
  }
  world.crt.FastWrite("KEPT", {1, 1}, 0x1E);
  EXPECT_EQ(paintedAt({80, 25}), Painted{});
  EXPECT_EQ(world.crt.CellAt(1, 1), (crt::Cell{'K', 0x1E}));
}

}  // namespace
}  // namespace lanrover::win::test
