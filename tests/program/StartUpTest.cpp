#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/LibraryFixture.h"
#include "platform/crt/Keys.h"
#include "program/CommandLine.h"
#include "program/ProgramBody.h"
#include "support/LauncherWorld.h"
#include "support/PopupWorld.h"
#include "support/SnapshotConsole.h"

namespace lanrover::program {
namespace {

using testsupport::SnapshotConsole;

// The launcher's units with the program file C:\LANROVER and its colour library C:\COLOR.OPL.
struct StartUpWorld : testsupport::BasicLauncherWorld<SnapshotConsole> {
  StartUpWorld(bool color, CommandLine settings, const std::string& library)
      : BasicLauncherWorld(Options(color), std::move(settings)) {
    drives.MakeFile("LANROVER", "");
    drives.MakeFile("COLOR.OPL", library);
  }
  static testsupport::TestWorldOptions Options(bool color) {
    testsupport::TestWorldOptions options;
    options.color = color;
    options.drives.programFile = "LANROVER";
    return options;
  }
};

// The popups as the popups shown at once on a new screen draw them: the toolkit's own colours
// in the display's own colour choice.
std::vector<SnapshotConsole::Image> PopupsOfAFreshScreen(bool color,
                                                         const std::vector<std::string>& texts) {
  testsupport::PopupWorld world({80, 25}, color);
  for (const std::string& text : texts) {
    world.console.PushKey(crt::kKeyEnter);
    world.dialog.PopupErrorMessage(text);
  }
  return world.console.images;
}

std::string OnlyMenuAndDialogs() {
  const config::ColorSets changed = testsupport::ChangedSets();
  lib::LibraryWriter writer;
  testsupport::RegisterColorTypes(writer);
  writer.Add("CSMENU", lib::LoadableColorSet(changed.CSMenu));
  writer.Add("CSDIAL", lib::LoadableColorSet(changed.CSDial));
  return writer.Bytes();
}

// What the colour library's popups show does not depend on what the set-up then decides: they
// come before the colour choice of the command line or the display, and before the library's
// dialog colours reach the popups.
TEST(StartUp, TheColourLibrarysPopupsComeBeforeTheSetUpsChoices) {
  const std::vector<std::string> missing = {
      "Failed to read [CSStat] Status = 17401", "Failed to read [CSView] Status = 17401",
      "Failed to read [CSWind] Status = 17401", "Failed to read [CSDBUT] Status = 17401"};
  const struct {
    const char* name;
    std::string library;
    std::vector<std::string> popups;
  } libraries[] = {
      {"not a library", "x", {"Failed to initialize C:\\COLOR.OPL, Status = 10100"}},
      {"four sets missing", OnlyMenuAndDialogs(), missing},
  };
  for (const auto& library : libraries) {
    for (const bool color : {true, false}) {
      for (const std::optional<crt::ColorChoice> forced :
           {std::optional<crt::ColorChoice>(), std::optional(crt::ColorChoice::ForceColor),
            std::optional(crt::ColorChoice::ForceMono)}) {
        CommandLine settings;
        settings.DefColorChoice = forced;
        StartUpWorld world(color, settings, library.library);
        for (std::size_t i = 0; i < library.popups.size(); ++i) {
          world.console.PushKey(crt::kKeyEnter);
        }
        StartUp(world.units);
        const std::string row = std::string(library.name) + (color ? ", colour" : ", mono") +
                                ", forced " +
                                std::to_string(forced ? static_cast<int>(*forced) : -1);
        EXPECT_EQ(world.console.ScriptLeft(), 0u) << row;
        const std::vector<SnapshotConsole::Image> expected =
            PopupsOfAFreshScreen(color, library.popups);
        ASSERT_EQ(world.console.images.size(), expected.size()) << row;
        for (std::size_t i = 0; i < expected.size(); ++i) {
          EXPECT_EQ(world.console.images[i].cells, expected[i].cells) << row << ", popup " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lanrover::program
