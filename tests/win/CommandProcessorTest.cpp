/*
 * Checks how keys and mouse events turn into commands. The first two tests ask a CommandProcessor
 * directly, one key word or event at a time; the others queue input in a WinWorld and let
 * GetCommand read it in order. Events that mean nothing are skipped there, and reading past the
 * end of the script throws instead of waiting.
 */
#include "platform/win/CommandProcessor.h"

#include <gtest/gtest.h>

#include "WinWorld.h"
#include "platform/crt/Keys.h"

namespace lanrover::win {
namespace {

using test::WinWorld;

TEST(CommandProcessorTest, KeysBecomeCommands) {
  struct Case {
    crt::KeyWord key;
    Command cmd;
  };
  using namespace crt;
  // The low byte of a key word is the character and the high byte the scan code. A low byte of E0
  // is the hard case: 0x48E0 and 0x53E0 are Up and Del, 0x86E0 is some other extended key, but
  // 0x00E0, with no scan code, is the character E0 itself. Low bytes under 32 give ccCtrlChar
  // unless they have a command of their own, as 0x2308 has through its backspace character.
  const Case cases[] = {
      {kKeyEnter, ccSelect},
      {kKeyEsc, ccQuit},
      {kKeyUp, ccUp},
      {kKeyDown, ccDown},
      {kKeyLeft, ccLeft},
      {kKeyRight, ccRight},
      {kKeyHome, ccHome},
      {kKeyEnd, ccEnd},
      {kKeyPgUp, ccPageUp},
      {kKeyPgDn, ccPageDn},
      {kKeyBackspace, ccBack},
      {0x2308, ccBack},
      {kKeyDel, ccDel},
      {kKeyIns, ccIns},
      {kKeyTab, ccTab},
      {kKeyShiftTab, ccBackTab},
      {0x1312, ccRestore},
      {0x1519, ccDelLine},
      {0x48E0, ccUp},
      {0x53E0, ccDel},
      {0x00E0, ccChar},
      {0x1E61, ccChar},
      {0x3920, ccChar},
      {0x0082, ccChar},
      {0x1E01, ccCtrlChar},
      {0x011B + 1, ccCtrlChar},
      {FunctionKey(1), ccExtKey},
      {AltKeyFor('k'), ccExtKey},
      {0x86E0, ccExtKey},
  };
  const CommandProcessor processor;
  for (const Case& c : cases) {
    EXPECT_EQ(processor.KeyCommand(c.key), c.cmd) << std::hex << c.key;
  }
}

TEST(CommandProcessorTest, MouseEventsBecomeCommandsOnlyWithTheMouseOn) {
  using Kind = crt::MouseEvent::Kind;
  using crt::MouseButton;
  struct Case {
    crt::MouseEvent event;
    Command cmd;
  };
  const Case cases[] = {
      {{Kind::Press, MouseButton::Left, 5, 5}, ccMouseSel},
      {{Kind::Press, MouseButton::Right, 5, 5}, ccQuit},
      {{Kind::Press, MouseButton::Middle, 5, 5}, ccNone},
      {{Kind::Motion, MouseButton::Left, 5, 5}, ccMouseDown},
      {{Kind::Motion, MouseButton::Right, 5, 5}, ccNone},
      {{Kind::Release, MouseButton::Left, 5, 5}, ccNone},
  };
  // A new processor starts with the mouse off, so the same events first give ccNone throughout.
  // After the switch, a motion counts only with the left button held.
  CommandProcessor processor;
  for (const Case& c : cases) EXPECT_EQ(processor.MouseCommand(c.event), ccNone);
  processor.cpOptionsOn(cpEnableMouse);
  EXPECT_TRUE(processor.cpOptionsAreOn(cpEnableMouse));
  for (const Case& c : cases) EXPECT_EQ(processor.MouseCommand(c.event), c.cmd);
  processor.cpOptionsOff(cpEnableMouse);
  EXPECT_FALSE(processor.cpOptionsAreOn(cpEnableMouse));
}

TEST(CommandProcessorTest, GetCommandSkipsWhatMeansNothingAndRemembersTheLeftPress) {
  WinWorld world;
  world.Press(7, 8);
  // The release and the middle press give no command, so the second GetCommand goes straight on to
  // the letter.
  world.Release(7, 8);
  world.Press(9, 10, crt::MouseButton::Middle);
  world.console.PushKeys("a");
  world.console.PushBreak();
  const CommandEvent press = world.win.GetCommand(world.win.DialogCommands);
  EXPECT_EQ(press.cmd, ccMouseSel);
  EXPECT_TRUE(press.fromMouse);
  EXPECT_EQ(world.win.LastMousePress().col, 7);
  EXPECT_EQ(world.win.LastMousePress().row, 8);
  const CommandEvent key = world.win.GetCommand(world.win.DialogCommands);
  EXPECT_EQ(key.cmd, ccChar);
  EXPECT_EQ(key.key & 0xFF, 'a');
  EXPECT_EQ(world.win.GetCommand(world.win.DialogCommands).cmd, ccQuit);
  // GetCommand has taken the break while answering ccQuit; left pending, it would end the next
  // read as well.
  EXPECT_FALSE(world.crt.TakeBreak());
  // The exception shows that the script is used up and that no skipped event was kept back.
  EXPECT_THROW(world.win.GetCommand(world.win.DialogCommands), crt::ScriptExhausted);
}

TEST(CommandProcessorTest, ClearMouseEventsDropsQueuedEvents) {
  WinWorld world;
  world.Press(7, 8);
  world.Release(7, 8);
  // Makes sure that there is something to drop; otherwise the test would pass without
  // ClearMouseEvents doing anything.
  ASSERT_TRUE(world.crt.MouseEventPending());
  world.win.ClearMouseEvents();
  // The key is pushed after the clearing, so ccChar can come first only if the press is gone.
  world.console.PushKeys("a");
  EXPECT_EQ(world.win.GetCommand(world.win.PickCommands).cmd, ccChar);
}

}  // namespace
}  // namespace lanrover::win
