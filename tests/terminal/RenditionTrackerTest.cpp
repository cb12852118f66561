#include "platform/terminal/RenditionTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lanrover::terminal {
namespace {

const std::string kReset = "\x1B(B\x1B[m\x1B[39;49m\x1B[37m\x1B[40m";

TEST(RenditionTracker, SeesWhetherColoursAreSetBeforeAnythingIsDrawn) {
  struct Case {
    std::string bytes;
    bool coloursFirst;
  };
  const std::vector<Case> cases = {
      {"\x1B[5;10H\x1B[97m\x1B[44m APP", true},  // moves, then both colours
      {"\x1B[?25l\x1B[2;3H\x1B[97;44mX", true},  // a private mode changes no rendition
      {"\x1B[m X", true},                        // a reset sets everything
      {"\x1B(B\x1B[mX", true},
      {"\x1B[5;10H APP", false},            // draws in what the terminal has
      {"\x1B[97m APP", false},              // the background is left as it was
      {"\x1B[46X\x1B[97m\x1B[44m", false},  // an erase takes the background
      {"\x1B[2J\x1B[97m\x1B[44m", false},
      {"\x1B[38;5;15m\x1B[48;5;4mX", true},  // indexed colours
      {"\x1B(0\x1B[97;44mX", false},         // another character set
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SetsColoursFirst(c.bytes), c.coloursFirst) << c.bytes;
}

TEST(RenditionTracker, SeesWhetherAnUpdateLeavesColoursAlone) {
  struct Case {
    std::string bytes;
    bool coloursAlone;
  };
  const std::vector<Case> cases = {
      {"\x1B[97m\x1B[44m APP\x1B[46X", true},
      {"\x1B[1m\x1B[97m bold", false},
      {"\x1B[1m bold\x1B(B\x1B[m\x1B[97m\x1B[44m plain", true},  // bold ended by a reset
      {"\x1B[5m blink", false},
      {"\x1B[7m reverse", false},
      {"\x1B(0 lines", false},
      {"\x1B[38;5;1m\x1B[48;2;1;2;3m", true},
      {"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EndsWithColoursAlone(c.bytes), c.coloursAlone) << c.bytes;
  }
}

// The reset after a bar move is held back; the next move sets its colours first and goes without
// it; an update that draws in what the terminal has gets it first; Flush gives it once.
TEST(RenditionTracker, HoldsTheResetBackOnlyWhileNoUpdateNeedsIt) {
  RenditionTracker tracker(kReset);
  const std::string move = "\x1B[5;10H\x1B[97m\x1B[44m APP 1\x1B[6;10H\x1B[93m\x1B[46m APP 2";
  EXPECT_EQ(tracker.Pass(move + kReset), move);
  EXPECT_EQ(tracker.Pass(move + kReset), move);
  EXPECT_EQ(tracker.Pass(""), "") << "nothing sent, nothing needed";
  const std::string plain = "\x1B[1;1H text";
  EXPECT_EQ(tracker.Pass(plain + kReset), kReset + plain) << "the reset first, then held again";
  EXPECT_EQ(tracker.Flush(), kReset);
  EXPECT_EQ(tracker.Flush(), "");
  const std::string bold = "\x1B[1m\x1B[97m\x1B[44m bold";
  EXPECT_EQ(tracker.Pass(bold + kReset), bold + kReset) << "bold is not undone by colours";
  EXPECT_EQ(tracker.Flush(), "");
  RenditionTracker none("");
  EXPECT_EQ(none.Pass(move + kReset), move + kReset);
}

}  // namespace
}  // namespace lanrover::terminal
