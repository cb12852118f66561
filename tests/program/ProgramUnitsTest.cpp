#include "program/ProgramUnits.h"

#include <gtest/gtest.h>

#include "platform/crt/Crt.h"
#include "program/ProgramBody.h"
#include "support/LauncherWorld.h"

namespace lanrover::program {
namespace {

// The start-up gives the popups the colours of the sets the set-up holds, once it has loaded
// them.
TEST(ProgramUnits, StartUpGivesThePopupsTheColourSets) {
  testsupport::LauncherWorld world;
  world.setup.Colors.CSDial.TextColor = 0x5B;
  StartUp(world.units);
  EXPECT_EQ(world.dialog.DialogColors(), world.setup.Colors.CSDial);
  EXPECT_EQ(world.dialog.DialogColors().TextColor, 0x5B);
  EXPECT_EQ(world.dialog.InformationColors(), world.setup.Colors.CSWind);
  EXPECT_EQ(world.dialog.DialogButtonColors(), world.setup.Colors.CSDBut);
}

// The command line's colour choice wins over the display's, as the set-up fixes it.
TEST(ProgramUnits, StartUpTakesTheForcedColourChoice) {
  for (const crt::ColorChoice forced :
       {crt::ColorChoice::ForceMono, crt::ColorChoice::ForceColor}) {
    CommandLine settings;
    settings.DefColorChoice = forced;
    testsupport::LauncherWorld world({.color = forced == crt::ColorChoice::ForceMono}, settings);
    StartUp(world.units);
    EXPECT_EQ(world.crt.DefColorChoice, forced);
  }
}

}  // namespace
}  // namespace lanrover::program
