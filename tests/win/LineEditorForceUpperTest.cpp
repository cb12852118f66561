#include <gtest/gtest.h>

#include <string>

#include "WinWorld.h"
#include "platform/crt/Keys.h"
#include "platform/text/Strings.h"
#include "platform/win/LineEditor.h"
#include "platform/win/Window.h"

namespace lanrover::win {
namespace {

using test::DistinctColors;
using test::WinWorld;

// Forced upper case turns every letter that has a capital, as the set values are upper-cased:
// code page 437 letters as well as a to z; other characters pass unchanged.
TEST(LineEditorForceUpper, TurnsTheLettersThatSetValuesUpperCase) {
  const struct {
    const char* name;
    std::string typed, result;
  } cases[] = {
      {"ASCII letters", "aBz", "ABZ"},
      {"code page 437 letters", "\x84\x81\x94\xA4\x87", "\x8E\x9A\x99\xA5\x80"},
      {"capitals, digits and signs stay",
       "\x8E"
       "1-\xE1",
       "\x8E"
       "1-\xE1"},
  };
  for (const auto& tc : cases) {
    WinWorld world;
    RawWindow popup(world.win);
    ASSERT_TRUE(popup.InitCustom(31, 11, 49, 11, DistinctColors(), wBordered | wClear));
    popup.Draw();
    LineEditor editor(world.win);
    editor.Init(DistinctColors());
    editor.leSecEditOptionsOn(sefWindowRelative);
    editor.leEditOptionsOn(leForceUpper);
    for (const char ch : tc.typed)
      world.console.PushKey(crt::KeyForChar(static_cast<std::uint8_t>(ch)));
    world.console.PushKey(crt::kKeyEnter);
    std::string s;
    editor.ReadString(" P:", {1, 1}, 20, 10, s);
    EXPECT_EQ(editor.GetLastCommand(), ccSelect) << tc.name;
    EXPECT_EQ(s, tc.result) << tc.name;
    EXPECT_EQ(s, text::StUpcase(tc.typed)) << tc.name;
  }
}

}  // namespace
}  // namespace lanrover::win
