#pragma once

#include <gtest/gtest.h>

#include <vector>

namespace lanrover::testsupport {

// One row of a table test: what goes in and what must come out.
template <class Input, class Expected>
struct Case {
  Input input;
  Expected expected;
};

template <class Input, class Expected>
using CaseTable = std::vector<Case<Input, Expected>>;

// Expects `function` to give each row's expected value for its input; a row that fails is named
// by its input.
template <class Input, class Expected, class Function>
void ExpectEachCase(const CaseTable<Input, Expected>& table, Function function) {
  for (const Case<Input, Expected>& row : table) {
    EXPECT_EQ(function(row.input), row.expected)
        << "for the input " << ::testing::PrintToString(row.input);
  }
}

}  // namespace lanrover::testsupport
