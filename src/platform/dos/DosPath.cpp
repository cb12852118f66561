/*
 * Turns DOS path text into a canonical path in three steps: SplitDosPath cuts the text without
 * judging names, ApplyParts folds the parts into a directory stack and checks each name, and
 * CanonicalPath joins that stack again.
 */
#include "platform/dos/DosPath.h"

#include <algorithm>

#include "platform/dos/ShortNames.h"
#include "platform/text/Strings.h"

namespace lanrover::dos {

DosPath SplitDosPath(std::string_view text) {
  DosPath path;
  if (text.size() >= 2 && text[1] == ':') {
    path.drive = text::UpcaseChar(text[0]);
    text.remove_prefix(2);
  }
  path.absolute = !text.empty() && (text.front() == '\\' || text.front() == '/');
  // Each part but the last ends at a separator, so the separators plus one are an upper bound:
  // "\A\\B" reserves four and stores two.
  path.parts.reserve(1 +
                     static_cast<std::size_t>(std::count_if(
                         text.begin(), text.end(), [](char c) { return c == '\\' || c == '/'; })));
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = text.find_first_of("\\/", i);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    if (stop > i) path.parts.emplace_back(text.substr(i, stop - i));
    i = stop + 1;
  }
  return path;
}

// On false, dir keeps the parts applied before the refused one.
bool ApplyParts(std::vector<PathComponent>& dir, const std::vector<std::string_view>& parts) {
  for (const std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!dir.empty()) dir.pop_back();
      continue;
    }
    auto name = DosNameOf(part);
    if (!name) return false;
    // The DOS name is at most one trailing dot shorter than the part, so cutting to its length
    // drops that dot: "Readme." gives "Readme".
    std::string typed(part.substr(0, std::min(part.size(), name->size())));
    dir.push_back({std::move(*name), std::move(typed)});
  }
  return true;
}

std::string CanonicalPath(char drive, const std::vector<PathComponent>& dir) {
  std::string result{drive, ':'};
  if (dir.empty()) return result + '\\';
  std::size_t length = result.size();
  for (const PathComponent& component : dir) length += 1 + component.dos.size();
  result.reserve(length);
  for (const PathComponent& component : dir) {
    result += '\\';
    result += component.dos;
  }
  return result;
}

}  // namespace lanrover::dos
