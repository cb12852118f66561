/*
 * Takes DOS paths apart and rebuilds them as plain text. One helper finds where the file name
 * starts, another cuts a component to 8.3 form, and the public functions add the rules for drives,
 * roots and extensions. Empty input gives empty output throughout.
 */
#include "platform/text/Paths.h"

#include <algorithm>

namespace lanrover::text {

namespace {

// A DOS path is written with "\\" or "/" between its components; both split it alike.
constexpr std::string_view kSeparators = "\\/";

bool IsSeparator(char c) {
  return kSeparators.find(c) != std::string_view::npos;
}

// Index just past the last separator or colon, 0 when there is none.
std::size_t NameStart(std::string_view path) {
  const std::size_t last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? 0 : last + 1;
}

std::string CutComponent(std::string_view component) {
  if (component == "." || component == "..") return std::string(component);
  // The first dot splits the component and later ones count as extension text:
  // "longfilename.text.bak" becomes "longfile.tex".
  const std::size_t dot = component.find('.');
  if (dot == std::string_view::npos) return std::string(component.substr(0, 8));
  std::string result(component.substr(0, std::min<std::size_t>(dot, 8)));
  result += '.';
  result += component.substr(dot + 1, 3);
  return result;
}

}  // namespace

std::string JustFilename(std::string_view path) {
  return std::string(path.substr(NameStart(path)));
}

std::string JustPathname(std::string_view path) {
  // For "data\a.txt" this is 5 and the backslash is then dropped; for "C:\a.txt" it is 3 and the
  // colon before the backslash keeps it.
  std::size_t end = NameStart(path);
  // The trailing backslash goes, except where it is the root: "C:\" and "\" stay.
  if (end > 1 && IsSeparator(path[end - 1]) && path[end - 2] != ':') --end;
  return std::string(path.substr(0, end));
}

std::string AddBackSlash(std::string_view path) {
  std::string result(path);
  if (!result.empty() && !IsSeparator(result.back()) && result.back() != ':') result += '\\';
  return result;
}

std::string CleanPathName(std::string_view path) {
  std::string result;
  std::size_t i = 0;
  // The drive goes over first, so that its two characters do not use up part of the eight:
  // "C:longname.txt" keeps its whole base.
  if (path.size() >= 2 && path[1] == ':') {
    result.assign(path.substr(0, 2));
    i = 2;
  }
  while (i < path.size()) {
    if (IsSeparator(path[i])) {
      // The test looks at the result, where separators are already "\", so a mixed pair such as
      // "\/" collapses too.
      if (result.empty() || result.back() != '\\') result += '\\';
      ++i;
      continue;
    }
    std::size_t end = path.find_first_of(kSeparators, i);
    if (end == std::string_view::npos) end = path.size();
    result += CutComponent(path.substr(i, end - i));
    i = end;
  }
  return result;
}

std::string ForceExtension(std::string_view name, std::string_view ext) {
  if (name.empty()) return {};
  const std::size_t start = NameStart(name);
  const std::size_t dot = name.find_last_of('.');
  // A dot before the name's start belongs to a directory: in "a.b\c" the dot is at 1 and the name
  // starts at 4, so the extension is appended.
  std::string result(dot != std::string_view::npos && dot >= start ? name.substr(0, dot) : name);
  result += '.';
  result += ext;
  return result;
}

std::string DefaultExtension(std::string_view name, std::string_view ext) {
  if (name.empty()) return {};
  const std::size_t lastSlash = name.find_last_of(kSeparators);
  const std::size_t start = lastSlash == std::string_view::npos ? 0 : lastSlash + 1;
  std::string result(name);
  // A trailing dot counts as an extension, so "name." stays as it is.
  if (name.find('.', start) == std::string_view::npos) {
    result += '.';
    result += ext;
  }
  return result;
}

}  // namespace lanrover::text
