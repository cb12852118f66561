#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include "platform/crt/Keys.h"

namespace lanrover::testsupport {
namespace {

TEST(TestWorld, BundlesOneHeadlessPlatform) {
  TestWorld world({{40, 10}, false, false, {}});
  EXPECT_EQ(&world.platform.crt, &world.crt);
  EXPECT_EQ(world.crt.ScreenWidth(), 40);
  EXPECT_FALSE(world.crt.UseColor());
  EXPECT_FALSE(world.platform.mouse.MouseInstalled());
  EXPECT_TRUE(world.platform.dos.IsDirectory("C:\\"));
  world.crt.FastWrite("Hello", 1, 1, 0x1E);
  EXPECT_EQ(world.Row(1, 1, 5), "Hello");
  EXPECT_EQ(world.Attrs(1, 1, 1)[0], 0x1E);
  world.console.PushKey(crt::kKeyEnter);
  EXPECT_EQ(world.crt.ReadKeyWord(), crt::kKeyEnter);
  world.crt.Delay(2000);
  EXPECT_EQ(world.clock.Now(), std::chrono::milliseconds(2000));
}

}  // namespace
}  // namespace lanrover::testsupport
