/*
 * Pins how StyleFor turns a text-mode attribute byte into a terminal style on monochrome,
 * eight-colour and sixteen-colour displays, and how PairNumber numbers the colour pairs. The style
 * tests run tables of attributes with their expected results; the pair test goes through every
 * combination of foreground and background.
 */
#include "platform/terminal/TerminalStyle.h"

#include <gtest/gtest.h>

namespace lanrover::terminal {
namespace {

using namespace crt;

// The low three bits are the foreground, bit 3 is bright, bits 4 to 6 are the background and bit 7
// blinks. 0xF0 is thus foreground 0 on background 7 with blink, which gives reverse and blink.
// Where foreground and background are both 0 the cell is invisible, and 0x88 shows that bright and
// blink are then dropped.
TEST(TerminalStyle, MonochromeFollowsTheMonochromeAdapter) {
  struct Case {
    Attr attr;
    bool invisible, underline, bold, reverse, blink;
  };
  const Case cases[] = {
      {0x07, false, false, false, false, false},  // normal
      {0x0F, false, false, true, false, false},   // bright
      {0x01, false, true, false, false, false},   // underline
      {0x09, false, true, true, false, false},    // bright underline
      {0x70, false, false, false, true, false},   // reverse
      {0x78, false, false, true, true, false},
      {0xF0, false, false, false, true, true},   // blinking reverse
      {0x87, false, false, false, false, true},  // blinking
      {0x00, true, false, false, false, false},  // invisible
      {0x08, true, false, false, false, false},
      {0x80, true, false, false, false, false},
      {0x88, true, false, false, false, false},
      {0x71, false, true, false, false, false},  // only background 7 on foreground 0 reverses
      {0x1F, false, false, true, false, false},  // other backgrounds count as black
  };
  for (const Case& c : cases) {
    const TerminalStyle style = StyleFor(c.attr, DisplayKind::Mono);
    // The attribute goes out as an int in hex, so a failing row is named as the table writes it.
    EXPECT_EQ(style.invisible, c.invisible) << std::hex << int{c.attr};
    EXPECT_EQ(style.underline, c.underline) << std::hex << int{c.attr};
    EXPECT_EQ(style.bold, c.bold) << std::hex << int{c.attr};
    EXPECT_EQ(style.reverse, c.reverse) << std::hex << int{c.attr};
    EXPECT_EQ(style.blink, c.blink) << std::hex << int{c.attr};
  }
}

// The attribute has blue in bit 0 and red in bit 2, the terminal the other way round. In 0x1E the
// foreground 6 becomes 3 and the background 1 becomes 4; bright then adds 8 to make 11 on sixteen
// colours, or leaves 3 and sets bold on eight.
TEST(TerminalStyle, ColoursSwapToTerminalOrderAndBrightIsBoldOnEightColours) {
  struct Case {
    Attr attr;
    DisplayKind kind;
    int fg, bg;
    bool bold, blink;
  };
  const Case cases[] = {
      {0x1E, DisplayKind::Color16, 11, 4, false, false},  // yellow on blue
      {0x1E, DisplayKind::Color8, 3, 4, true, false},
      {0x4F, DisplayKind::Color16, 15, 1, false, false},  // bright white on red
      {0x4F, DisplayKind::Color8, 7, 1, true, false},
      {0x31, DisplayKind::Color16, 4, 6, false, false},  // blue on cyan
      {0x25, DisplayKind::Color8, 5, 2, false, false},   // magenta on green
      {0x9C, DisplayKind::Color16, 9, 4, false, true},   // bright red on blue, blinking
  };
  for (const Case& c : cases) {
    const TerminalStyle style = StyleFor(c.attr, c.kind);
    EXPECT_EQ(style.fg, c.fg) << std::hex << int{c.attr};
    EXPECT_EQ(style.bg, c.bg) << std::hex << int{c.attr};
    EXPECT_EQ(style.bold, c.bold) << std::hex << int{c.attr};
    EXPECT_EQ(style.blink, c.blink) << std::hex << int{c.attr};
  }
}

TEST(TerminalStyle, PairNumbersAreDistinctAndWhiteOnBlackIsTheDefaultPair) {
  for (const int colors : {8, 16}) {
    SCOPED_TRACE(testing::Message() << colors << " colours");
    // One flag for each possible pair number, 64 or 256 of them.
    std::vector<bool> used(static_cast<std::size_t>(colors * colors), false);
    for (int bg = 0; bg < colors; ++bg) {
      for (int fg = 0; fg < colors; ++fg) {
        const int pair = PairNumber(fg, bg, colors);
        // These two stop the test on failure, because the number is used as an index just below.
        ASSERT_GE(pair, 0);
        ASSERT_LT(pair, colors * colors);
        // With as many combinations as numbers, no repeat also means that no number is left out.
        EXPECT_FALSE(used[static_cast<std::size_t>(pair)]);
        used[static_cast<std::size_t>(pair)] = true;
      }
    }
    EXPECT_EQ(PairNumber(7, 0, colors), 0);
  }
}

}  // namespace
}  // namespace lanrover::terminal
