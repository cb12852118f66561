#pragma once

// The launcher's main screen on 80 x 25 with its default colours: the shaded fill (black on
// light grey) and the title and key lines (bright green on blue), for the reference writers.
namespace lanrover::bench {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr const char* kFill = "\u2593";  // code page 437 178
constexpr const char* kTitle = "L A N R O V E R - " LANROVER_VERSION;
constexpr const char* kKeys = "[ENTER] = Run / [ESC] = Exit";
constexpr int kTitleLength = 22;
constexpr int kKeysLength = 28;

// The 0-based column where a text of `length` starts, centred as the launcher centres it.
constexpr int CentredColumn(int length) {
  return (kCols - length) / 2;
}

}  // namespace lanrover::bench
