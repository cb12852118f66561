#include "platform/dos/ShortNames.h"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_set>
#include <utility>

#include "platform/text/Strings.h"

namespace lanrover::dos {

namespace {

// The dot is among these, so "A.B.C" is no DOS name: its extension would be "B.C".
constexpr std::string_view kRefused = "\"*+,./:;<=>?[\\]| ";

bool ValidPart(std::string_view part, std::size_t maxLength) {
  return part.size() <= maxLength && std::all_of(part.begin(), part.end(), IsDosNameChar);
}

char CleanChar(char c) {
  const char upper = text::UpcaseChar(c);
  return IsDosNameChar(upper) ? upper : '_';
}

std::string Cleaned(std::string_view part, std::size_t maxLength) {
  std::string result;
  for (char c : part.substr(0, maxLength)) result += CleanChar(c);
  return result;
}

// The base and last extension an alias is made of: leading dots do not count.
std::pair<std::string_view, std::string_view> AliasParts(std::string_view name) {
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// The upper-cased name of a host name that is a valid 8.3 name as written.
std::optional<std::string> PlainName(std::string_view hostName) {
  auto name = DosNameOf(hostName);
  if (!name || name->size() != hostName.size()) return std::nullopt;
  return name;
}

std::string AsciiLower(std::string_view s) {
  std::string result(s);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::optional<std::string> MaskPart(std::string_view part, std::size_t width) {
  std::string result;
  for (char c : part) {
    if (result.size() == width) break;
    if (c == '*') {
      result.resize(width, '?');
      break;
    }
    const char upper = text::UpcaseChar(c);
    if (upper != '?' && !IsDosNameChar(upper)) return std::nullopt;
    result += upper;
  }
  result.resize(width, ' ');
  return result;
}

}  // namespace

bool IsDosNameChar(char c) {
  // Every name of every path is checked character by character: a table, not a search.
  static constexpr auto kAccepted = [] {
    std::array<bool, 256> accepted{};
    for (int u = 33; u < 127; ++u) {
      accepted[static_cast<std::size_t>(u)] =
          kRefused.find(static_cast<char>(u)) == std::string_view::npos;
    }
    return accepted;
  }();
  // Lower-case letters pass too, so callers convert case themselves. Without the cast a negative
  // char would index outside the table.
  return kAccepted[static_cast<unsigned char>(c)];
}

std::optional<std::string> DosNameOf(std::string_view component) {
  // A trailing dot goes only when it is the sole dot: "README." becomes README, while "A.." is
  // refused below.
  if (component.size() > 1 && component.back() == '.' &&
      component.find('.') == component.size() - 1) {
    component.remove_suffix(1);
  }
  const std::size_t dot = component.find('.');
  const std::string_view base = component.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
  if (base.empty() || !ValidPart(base, 8) || !ValidPart(ext, 3)) return std::nullopt;
  if (dot != std::string_view::npos && ext.empty()) return std::nullopt;
  // Only printable ASCII is left here, whose upper case is that of a to z alone.
  std::string name(component);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

bool IsPlainShortName(std::string_view hostName) {
  return PlainName(hostName).has_value();
}

std::uint32_t Fnv1a(std::string_view bytes, std::uint32_t counter) {
  std::uint32_t hash = 2166136261u;
  const auto mix = [&hash](unsigned char b) {
    hash ^= b;
    hash *= 16777619u;
  };
  for (char c : bytes) mix(static_cast<unsigned char>(c));
  // Counter 0 leaves the hash of the bytes alone. Any other value adds its four bytes, lowest
  // first, so the result does not depend on the machine's byte order.
  if (counter > 0) {
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(counter >> shift));
  }
  return hash;
}

std::string AliasOf(std::string_view hostName, std::uint32_t counter) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const auto base36 = [](std::uint64_t value, int width) {
    std::string digits(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i) {
      digits[static_cast<std::size_t>(i)] = kDigits[value % 36];
      value /= 36;
    }
    return digits;
  };
  const auto [base, ext] = AliasParts(hostName);
  const std::uint32_t hash = Fnv1a(hostName, counter);
  // Thousands of names sharing four base characters and an extension fill the three-digit space
  // soon: a name whose short alias is taken goes straight to seven hash digits, where a free one
  // is found at the first try but for a chance of one in billions.
  std::string alias =
      counter == 0 ? Cleaned(base, 4) + "~" + base36(hash % 46656u, 3) : "~" + base36(hash, 7);
  const std::string cleanExt = Cleaned(ext, 3);
  if (!cleanExt.empty()) alias += "." + cleanExt;
  return alias;
}

std::string DosExtensionOf(std::string_view hostName) {
  // A plain name's own extension is what an alias would take from it too: valid characters, at
  // most three, upper-cased.
  return Cleaned(AliasParts(hostName).second, 3);
}

bool DosExtensionMatches(std::string_view hostName, std::string_view mask) {
  constexpr std::size_t kExt = 3;
  if (mask.size() != kExt) return false;
  const std::string_view ext = AliasParts(hostName).second.substr(0, kExt);
  for (std::size_t i = 0; i < kExt; ++i) {
    const char c = i < ext.size() ? CleanChar(ext[i]) : ' ';
    if (mask[i] != '?' && mask[i] != c) return false;
  }
  return true;
}

std::vector<std::string> DosNamesInHostOrder(const std::vector<std::string_view>& sortedHostNames) {
  const std::size_t count = sortedHostNames.size();
  std::vector<std::string> names(count);
  // Plain names first; those that clash by case share their upper-case form, and are neighbours
  // once the plain names are sorted by it. Sorted in one block, not hashed node by node: what a
  // listing leaves behind must not be spread over the heap.
  std::vector<std::size_t> plain;
  // Names with no capitals between them, or none with small letters, cannot clash by case:
  // their upper-case forms differ as they do. Only a mix of both needs the sort.
  bool anyCapitals = false;
  bool anySmall = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (auto name = PlainName(sortedHostNames[i])) {
      names[i] = std::move(*name);
      plain.push_back(i);
      for (const char c : sortedHostNames[i]) {
        anyCapitals =
            anyCapitals || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
        anySmall = anySmall || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
      }
    }
  }
  if (!anyCapitals || !anySmall) plain.clear();
  std::stable_sort(plain.begin(), plain.end(),
                   [&names](std::size_t a, std::size_t b) { return names[a] < names[b]; });
  for (std::size_t first = 0; first < plain.size();) {
    std::size_t end = first + 1;
    while (end < plain.size() && names[plain[end]] == names[plain[first]]) ++end;
    if (end - first > 1) {
      const std::string upper = names[plain[first]];
      const std::string lower = AsciiLower(upper);
      const auto group = std::span(plain).subspan(first, end - first);
      const auto spelt = [&](const std::string& wanted) {
        return std::find_if(group.begin(), group.end(),
                            [&](std::size_t i) { return sortedHostNames[i] == wanted; });
      };
      auto keeper = spelt(upper);
      if (keeper == group.end()) keeper = spelt(lower);
      for (auto it = group.begin(); it != group.end(); ++it) {
        if (it != keeper) names[*it].clear();
      }
    }
    first = end;
  }
  std::vector<std::size_t> aliased;
  for (std::size_t i = 0; i < count; ++i) {
    if (names[i].empty()) aliased.push_back(i);
  }
  if (aliased.empty()) return names;
  std::unordered_set<std::string> taken;
  taken.reserve(count);
  for (const std::string& name : names) {
    if (!name.empty()) taken.insert(name);
  }
  for (const std::size_t i : aliased) {
    std::uint32_t counter = 0;
    std::string alias = AliasOf(sortedHostNames[i]);
    while (!taken.insert(alias).second) alias = AliasOf(sortedHostNames[i], ++counter);
    names[i] = std::move(alias);
  }
  return names;
}

std::vector<ShortName> AssignShortNames(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  std::vector<std::string> dosNames =
      DosNamesInHostOrder(std::vector<std::string_view>(hostNames.begin(), hostNames.end()));
  std::vector<ShortName> names;
  names.reserve(hostNames.size());
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    names.push_back({std::move(dosNames[i]), std::move(hostNames[i])});
  }
  std::sort(names.begin(), names.end(),
            [](const ShortName& a, const ShortName& b) { return a.dosName < b.dosName; });
  return names;
}

// "README.TXT" becomes README, two blanks and TXT. Case is left alone, so the name must already be
// upper case to match a mask.
std::string PaddedName(std::string_view dosName) {
  const std::size_t dot = dosName.find('.');
  std::string padded(dosName.substr(0, std::min<std::size_t>(dot, 8)));
  padded.resize(8, ' ');
  std::string ext(dot == std::string_view::npos ? std::string_view{} : dosName.substr(dot + 1, 3));
  ext.resize(3, ' ');
  return padded + ext;
}

// "*.*" gives eleven "?", but "*" gives eight and a blank extension, so it matches only names
// without one.
std::optional<std::string> PaddedMask(std::string_view pattern) {
  if (pattern.empty() || pattern == "." || pattern == "..") return std::nullopt;
  const std::size_t dot = pattern.find('.');
  const auto base = MaskPart(pattern.substr(0, dot), 8);
  const auto ext =
      MaskPart(dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1), 3);
  if (!base || !ext) return std::nullopt;
  return *base + *ext;
}

bool MatchesMask(std::string_view padded, std::string_view mask) {
  if (padded.size() != mask.size()) return false;
  for (std::size_t i = 0; i < padded.size(); ++i) {
    // A "?" also accepts a padding blank, which is how "A*" matches the name A.
    if (mask[i] != '?' && mask[i] != padded[i]) return false;
  }
  return true;
}

}  // namespace lanrover::dos
