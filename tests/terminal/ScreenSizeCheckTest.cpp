/*
 * Checks the least screen size, 80 columns by 20 rows, in the size test, in the error's text and
 * in a console on a pseudo-terminal. The console case joins the other two: Present must throw the
 * error with the size found and leave the terminal untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crt/MinScreen.h"
#include "platform/terminal/TerminalConsole.h"
#include "support/PseudoTerminal.h"

namespace lanrover::terminal {
namespace {

using crt::ScreenSize;
using testsupport::PseudoTerminal;

TEST(ScreenFits, BothSidesMustReachTheLeastSize) {
  struct Case {
    ScreenSize size;
    bool fits;
  };
  // 80 x 20 is the limit itself; 80 x 19 and 79 x 25 each miss it by one on a single side, so
  // passing on either side alone would be caught.
  const Case cases[] = {
      {{80, 25}, true},  {{80, 20}, true}, {{255, 255}, true}, {{80, 19}, false},
      {{79, 25}, false}, {{80, 8}, false}, {{20, 12}, false},  {{1, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crt::ScreenFits(c.size), c.fits) << c.size.cols << "x" << c.size.rows;
  }
}

TEST(ScreenTooSmall, NamesTheSizeNeededAndTheSizeFound) {
  const crt::ScreenTooSmall error({20, 12});
  EXPECT_EQ(std::string(error.what()),
            "the screen needs a terminal of at least 80 x 20 (columns x rows), and this one is "
            "20 x 12");
  EXPECT_EQ(error.Found(), (ScreenSize{20, 12}));
}

// A terminal too small for the screens is refused when it would be taken, before a byte is
// drawn on it; one large enough is taken.
TEST(TerminalScreenSize, ATooSmallTerminalIsRefusedBeforeAnythingIsDrawn) {
  struct Case {
    ScreenSize size;
    bool taken;
  };
  const Case cases[] = {{{80, 8}, false}, {{20, 12}, false}, {{80, 20}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.cols << "x" << c.size.rows);
    PseudoTerminal pty(c.size);
    TerminalConsole console({pty.SlaveFd(), pty.SlaveFd(), "xterm-256color"});
    // The image has the terminal's own size (80 x 8 gives 640 cells), so a mismatch between the
    // two cannot cause the refusal.
    const std::vector<crt::Cell> cells(static_cast<std::size_t>(c.size.cols) * c.size.rows);
    if (c.taken) {
      console.Present(cells, c.size, {});
      EXPECT_TRUE(console.Taken());
      continue;
    }
    try {
      console.Present(cells, c.size, {});
      // Reached only if Present returns; an exception of another type passes the catch and fails
      // the test.
      ADD_FAILURE() << "taken at " << c.size.cols << "x" << c.size.rows;
    } catch (const crt::ScreenTooSmall& error) {
      EXPECT_EQ(error.Found(), c.size);
    }
    EXPECT_FALSE(console.Taken());
    EXPECT_EQ(pty.Take(), "") << c.size.cols << "x" << c.size.rows;
  }
}

}  // namespace
}  // namespace lanrover::terminal
