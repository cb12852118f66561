#include "program/ProgramUnits.h"

#include <gtest/gtest.h>

#include "lib/LibraryFixture.h"
#include "platform/crt/Crt.h"
#include "program/ProgramBody.h"
#include "support/LauncherWorld.h"

namespace lanrover::program {
namespace {

// The start-up gives the popups the colours of the sets the set-up holds, once it has loaded
// them from the colour library beside the program.
TEST(ProgramUnits, StartUpGivesThePopupsTheColourSets) {
  testsupport::TestWorldOptions options;
  options.drives.programFile = "LANROVER";
  testsupport::LauncherWorld world(options);
  world.drives.MakeFile("LANROVER", "");
  world.drives.MakeFile("COLOR.OPL", testsupport::ChangedLibrary());
  const config::ColorSets changed = testsupport::ChangedSets();
  ASSERT_NE(world.dialog.DialogColors(), changed.CSDial);
  StartUp(world.units);
  EXPECT_EQ(world.setup.State().Colors, changed);
  EXPECT_EQ(world.dialog.DialogColors(), changed.CSDial);
  EXPECT_EQ(world.dialog.InformationColors(), changed.CSWind);
  EXPECT_EQ(world.dialog.DialogButtonColors(), changed.CSDBut);
}

// The command line's colour choice wins over the display's, as the set-up fixes it.
TEST(ProgramUnits, StartUpTakesTheForcedColourChoice) {
  for (const crt::ColorChoice forced :
       {crt::ColorChoice::ForceMono, crt::ColorChoice::ForceColor}) {
    CommandLine settings;
    settings.DefColorChoice = forced;
    testsupport::LauncherWorld world({.color = forced == crt::ColorChoice::ForceMono}, settings);
    StartUp(world.units);
    EXPECT_EQ(world.crt.UseColor(), forced == crt::ColorChoice::ForceColor);
    EXPECT_EQ(world.crt.ColorMono(0x1E, 0x07),
              forced == crt::ColorChoice::ForceColor ? 0x1E : 0x07);
  }
}

}  // namespace
}  // namespace lanrover::program
