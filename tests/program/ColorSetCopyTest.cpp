/*
 * Checks which colour sets CopyPopupColors hands to the dialogs, first by comparing the sets and
 * then by reading the attribute of a cell in a popup that was really drawn.
 */
#include "program/ColorSetCopy.h"

#include <gtest/gtest.h>

#include "config/ColorSets.h"
#include "dialogs/KvDialog.h"
#include "platform/crt/Keys.h"
#include "support/PopupWorld.h"

namespace lanrover::program {
namespace {

using config::ColorSets;

TEST(ColorSetCopy, PopupsTakeWindDialAndDBut) {
  testsupport::PopupWorld world;
  ColorSets sets;
  sets.CSView.TextColor = 0x99;
  CopyPopupColors(sets, world.dialog);
  EXPECT_EQ(world.dialog.InformationColors(), sets.CSWind);
  EXPECT_EQ(world.dialog.DialogColors(), sets.CSDial);
  EXPECT_EQ(world.dialog.DialogButtonColors(), sets.CSDBut);
}

TEST(ColorSetCopy, PopupsAfterStartUpUseCSDial) {
  // The default CSDial text is 0x70 and the dialog's own is 0x1A, so neither case can pass with
  // the other's colours.
  const struct {
    const char* name;
    bool copied;
    crt::Attr text;
  } cases[] = {{"the toolkit's own colours", false, 0x1A}, {"CSDial copied", true, 0x70}};
  for (const auto& tc : cases) {
    testsupport::PopupWorld world;
    if (tc.copied) CopyPopupColors(ColorSets{}, world.dialog);
    // Queued beforehand so that the popup finds a key waiting.
    world.console.PushKey(crt::kKeyEnter);
    world.dialog.PopupErrorMessage("Could Not Attach to File Server");
    EXPECT_EQ(world.Open().At(30, 12).attr, tc.text) << tc.name;
  }
}

}  // namespace
}  // namespace lanrover::program
