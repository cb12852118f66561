#include "platform/terminal/detail/NumberedSequence.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "support/CaseTable.h"

namespace lanrover::terminal::detail {
namespace {

using Pattern = std::tuple<std::string, int, int>;

// What the expansion appends after "<" (none when the form is left to tparm, "<" untouched).
std::optional<std::string> Expanded(const Pattern& pattern) {
  std::string out = "<";
  if (!AppendNumbered(out, std::get<0>(pattern), std::get<1>(pattern), std::get<2>(pattern))) {
    EXPECT_EQ(out, "<");
    return std::nullopt;
  }
  return out.substr(1);
}

TEST(NumberedSequence, TheCommonFormsAreExpandedAsTparmWouldAndTheRestAreLeftToIt) {
  const testsupport::CaseTable<Pattern, std::optional<std::string>> table = {
      // xterm, screen, linux: cup, ech, cuf.
      {{"\x1B[%i%p1%d;%p2%dH", 0, 0}, "\x1B[1;1H"},
      {{"\x1B[%i%p1%d;%p2%dH", 24, 79}, "\x1B[25;80H"},
      {{"\x1B[%i%p1%d;%p2%dH", 199, 1234}, "\x1B[200;1235H"},
      {{"\x1B[%p1%dX", 42, 0}, "\x1B[42X"},
      {{"\x1B[%p1%dC", 7, 0}, "\x1B[7C"},
      // Numbers in the other order, the same number twice, a literal percent sign.
      {{"\x1B[%p2%d;%p1%dR", 3, 4}, "\x1B[4;3R"},
      {{"%p1%d:%p1%d%%", 5, 0}, "5:5%"},
      {{"plain", 1, 2}, "plain"},
      {{"", 1, 2}, ""},
      // Forms left to tparm: characters, arithmetic, widths, conditions, a late %i, a cut end.
      {{"\x1B=%p1%' '%+%c%p2%' '%+%c", 1, 2}, std::nullopt},
      {{"\x1B[%p1%{1}%+%dH", 1, 0}, std::nullopt},
      {{"\x1B[%p1%02d", 1, 0}, std::nullopt},
      {{"%?%p1%t;%;", 1, 0}, std::nullopt},
      {{"%p1%d%i", 1, 0}, std::nullopt},
      {{"\x1B[%p3%d", 1, 0}, std::nullopt},
      {{"\x1B[%p1", 1, 0}, std::nullopt},
      {{"\x1B[%", 1, 0}, std::nullopt},
  };
  testsupport::ExpectEachCase(table, Expanded);
}

}  // namespace
}  // namespace lanrover::terminal::detail
