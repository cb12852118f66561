/*
 * Prints the benchmark table to standard output as a heading, rows and indented notes. The heading
 * and the rows repeat the same column widths in two format strings, so a change to one needs the
 * same change in the other.
 */
#include "Report.h"

#include <cstdio>

namespace lanrover::bench {

namespace {

std::string Value(const std::optional<double>& value, const std::string& unit) {
  if (!value) return "skipped";
  char text[64];
  if (unit == "ms") {
    std::snprintf(text, sizeof text, "%.1f ms", *value);
  } else if (unit == "MB") {
    // Decimal megabytes: 1500000 bytes print as 1.50 MB.
    std::snprintf(text, sizeof text, "%.2f MB", *value / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.0f %s", *value, unit.c_str());
  }
  return text;
}

}  // namespace

void PrintHeader(int repetitions) {
  std::printf(
      "Lanrover whole-process figures: Release build, 80 x 25 pty, TERM=xterm-256color,\n"
      "medians of %d interleaved repetitions; ratio = ours / reference.\n\n",
      repetitions);
  std::printf("%-44s %11s  %-34s %11s %7s  %s\n", "figure", "ours", "reference", "", "ratio",
              "target");
}

void PrintLine(const FigureLine& line) {
  std::string ratio = "-";
  // A missing value or a zero reference leaves the ratio at "-".
  if (line.ours && line.referenceValue && *line.referenceValue != 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *line.ours / *line.referenceValue);
    ratio = text;
  }
  std::string verdict = line.target;
  if (line.met) verdict += *line.met ? "  met" : "  NOT MET";
  // An empty figure or reference name blanks its value too, where a named one without a value
  // prints "skipped".
  std::printf("%-44s %11s  %-34s %11s %7s  %s\n", line.figure.c_str(),
              line.figure.empty() ? "" : Value(line.ours, line.unit).c_str(),
              line.reference.c_str(),
              line.reference.empty() ? "" : Value(line.referenceValue, line.unit).c_str(),
              ratio.c_str(), verdict.c_str());
}

void PrintNote(const std::string& text) {
  std::printf("  %s\n", text.c_str());
}

}  // namespace lanrover::bench
