#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessConsole.h"

namespace lanrover::testsupport {

// A headless console that keeps every distinct image it was shown at the moments the program
// looked for input, so that a test can see a modal window while it was open.
class SnapshotConsole : public crt::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;

  struct Image {
    std::vector<crt::Cell> cells;
    crt::ScreenSize size;

    crt::Cell At(int col, int row) const;
    std::string Text(int row, int col1, int col2) const;
    std::vector<crt::Attr> Attrs(int row, int col1, int col2) const;
  };

  std::optional<crt::InputEvent> NextEvent(std::chrono::milliseconds wait) override;

  std::vector<Image> images;
};

}  // namespace lanrover::testsupport
