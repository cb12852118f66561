#include "platform/terminal/detail/StatusReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lanrover::terminal::detail {
namespace {

// Answers are taken out wherever they stand among keys and reports; anything else, an
// answer's unfinished start among it, stays in order.
TEST(StatusReports, AnswersAreTakenOutOfTheInputAndCounted) {
  struct Case {
    std::string input;
    int answers;
    std::string rest;
  };
  const std::vector<Case> cases = {
      {"", 0, ""},
      {"\x1B[0n", 1, ""},
      {"\x1B[3n", 1, ""},
      {"a\x1B[0nb\x1B[0n\x1B[3nc", 3, "abc"},
      {"\x1B[<0;23;6m\x1B[0n\x1BOB", 1, "\x1B[<0;23;6m\x1BOB"},
      {"\x1B\x1B[0n", 1, "\x1B"},
      {"\x1B[0", 0, "\x1B[0"},
      {"\x1B[5n\x1B[1n", 0, "\x1B[5n\x1B[1n"},
  };
  for (const Case& c : cases) {
    std::string input = c.input;
    EXPECT_EQ(TakeStatusAnswers(input), c.answers) << c.input;
    EXPECT_EQ(input, c.rest) << c.input;
  }
}

}  // namespace
}  // namespace lanrover::terminal::detail
