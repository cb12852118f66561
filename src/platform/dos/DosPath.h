#pragma once

#include <string>
#include <string_view>
#include <vector>

// DOS path text taken apart: drive, root, components; "." and ".." applied.
namespace lanrover::dos {

struct PathComponent {
  std::string dos;    // the DOS name (upper case)
  std::string typed;  // as written, a trailing "." dropped
};

struct DosPath {
  char drive = 0;  // upper case; 0 when the text names none
  bool absolute = false;
  std::vector<std::string_view> parts;  // between separators, empty parts dropped
};

// "\" and "/" both separate; "X:" in front names the drive. The parts view text.
DosPath SplitDosPath(std::string_view text);

// Applies parts to dir: "." stays, ".." goes up and stays at the root, any other part must be a
// valid DOS name. False when one is not.
bool ApplyParts(std::vector<PathComponent>& dir, const std::vector<std::string_view>& parts);

// "C:\DIR\NAME.EXT", "C:\" for the root.
std::string CanonicalPath(char drive, const std::vector<PathComponent>& dir);

}  // namespace lanrover::dos
