#include "config/ColorSets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/ColorLibrary.h"
#include "lib/LibraryFixture.h"
#include "support/TempDrives.h"

namespace lanrover::config {
namespace {

// What the menu's screens rely on, in colour and in mono: the title and the footer (CSMenu's
// header) stand out from the backdrop (its text), and the pick list's bar (CSStat's selected
// item) and its shadow from the list's lines; in colour, the popups' default button from a
// plain one.
TEST(ColorSets, TheTitleTheBarAndTheDefaultButtonStandOutInBothModes) {
  const ColorSets sets;
  EXPECT_NE(sets.CSMenu.HeaderColor, sets.CSMenu.TextColor);
  EXPECT_NE(sets.CSMenu.HeaderMono, sets.CSMenu.TextMono);
  EXPECT_NE(sets.CSStat.SelItemColor, sets.CSStat.TextColor);
  EXPECT_NE(sets.CSStat.SelItemMono, sets.CSStat.TextMono);
  EXPECT_NE(sets.CSStat.ShadowColor, sets.CSStat.TextColor);
  EXPECT_NE(sets.CSDBut.DefButtonColor, sets.CSDBut.ButtonColor);
}

// A colour library holding the built-in sets gives them back byte for byte over any others:
// the records are read in the field order they are kept in.
TEST(ColorSets, ALibraryOfTheBuiltInSetsGivesThemBack) {
  const ColorSets builtIn;
  lib::LibraryWriter writer;
  testsupport::RegisterColorTypes(writer);
  testsupport::AddColorSets(writer, builtIn);
  testsupport::TempDrives drives;
  drives.MakeFile("COLOR.OPL", writer.Bytes());

  ColorSets sets = testsupport::ChangedSets();
  ASSERT_NE(sets, builtIn);
  std::vector<std::string> popups;
  const std::optional<lib::StreamStatus> status =
      LoadColorLibrary(drives.Dos(), "C:\\COLOR.OPL", sets,
                       [&](const std::string& text) { popups.push_back(text); });
  EXPECT_EQ(popups, std::vector<std::string>{});
  EXPECT_EQ(status, lib::StreamStatus::Ok);
  EXPECT_EQ(sets, builtIn);
}

// Checks positions at the start, inside and near the end of the records. The menu image has 62
// bytes, so 60 is the colour byte of its last pair; 21 is the last byte of the button record.
TEST(ColorSets, FieldOrderOfTheRecords) {
  const ColorSets sets;
  const auto menu = crt::ToBytes(sets.CSMenu);
  EXPECT_EQ(menu[0], sets.CSMenu.TextColor);
  EXPECT_EQ(menu[1], sets.CSMenu.TextMono);
  EXPECT_EQ(menu[6], sets.CSMenu.HeaderColor);
  EXPECT_EQ(menu[7], sets.CSMenu.HeaderMono);
  EXPECT_EQ(menu[60], sets.CSMenu.MouseColor);
  const auto but = crt::ToBytes(sets.CSDBut);
  EXPECT_EQ(but[12], sets.CSDBut.BtnShadowColor);
  EXPECT_EQ(but[21], sets.CSDBut.SelClusterMono);
}

}  // namespace
}  // namespace lanrover::config
