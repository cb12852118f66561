#pragma once

#include <optional>
#include <string>

namespace lanrover::bench {

// One line of the figure table: what is measured, our figure, one reference and the ratio of
// the two, and the target with whether this run met it. A missing value prints as "skipped".
struct FigureLine {
  std::string figure;
  std::optional<double> ours;
  std::string unit;
  std::string reference;
  std::optional<double> referenceValue;
  std::string target;
  std::optional<bool> met;  // empty: no target on this line, or a value is missing
};

void PrintHeader(int repetitions);
void PrintLine(const FigureLine& line);
void PrintNote(const std::string& text);

}  // namespace lanrover::bench
