/*
 * Translates host file names to 8.3 names and matches those against wildcards. AssignShortNames
 * takes the names of a directory together: those that already fit 8.3 and do not clash keep their
 * upper-case form, and the rest get a hash-based alias from AliasOf. For matching, PaddedName and
 * PaddedMask bring name and pattern into the same eleven-character layout, which MatchesMask
 * compares position by position. Validation, aliases and masks share one character test,
 * IsDosNameChar.
 */
#include "platform/dos/ShortNames.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_set>

#include "platform/text/Strings.h"

namespace lanrover::dos {

namespace {

constexpr std::uint32_t kWideAfter = 64;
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

// A shorter DOS name means a dot was dropped: "README." is not plain, as it would claim the name
// of a host file README.
bool IsPlainShortName(std::string_view hostName) {
  const auto name = DosNameOf(hostName);
  return name && name->size() == hostName.size();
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
    // Digits are filled in from the right and padded with zeros: 40 at width 3 gives "014".
    std::string digits(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i) {
      digits[static_cast<std::size_t>(i)] = kDigits[value % 36];
      value /= 36;
    }
    return digits;
  };
  std::string_view name = hostName;
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  // The last dot splits, so "archive.tar.gz" gets ARCH and GZ. With its leading dot gone,
  // ".profile" gets PROF as its base, not an extension.
  const std::size_t dot = name.rfind('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  // Hashes the full host name, so names alike after the cut usually still differ. 46656 is 36
  // cubed, the range of three digits; seven digits hold any 32-bit hash.
  const std::uint32_t hash = Fnv1a(hostName, counter);
  // Thousands of names sharing four base characters and an extension can fill the three-digit
  // space; past the wide limit the base gives way to seven hash digits so a free name is found.
  std::string alias = counter < kWideAfter ? Cleaned(base, 4) + "~" + base36(hash % 46656u, 3)
                                           : "~" + base36(hash, 7);
  const std::string cleanExt = Cleaned(ext, 3);
  if (!cleanExt.empty()) alias += "." + cleanExt;
  return alias;
}

std::vector<ShortName> AssignShortNames(std::vector<std::string> hostNames) {
  // Sorting first makes the aliases independent of the order in which the names came in.
  std::sort(hostNames.begin(), hostNames.end());
  const std::size_t count = hostNames.size();
  std::vector<std::string> upper;
  upper.reserve(count);
  for (const auto& name : hostNames) upper.push_back(text::StUpcase(name));
  // Names that clash by case have the same upper-case form: neighbours once sorted by it.
  std::vector<std::size_t> byUpper(count);
  std::iota(byUpper.begin(), byUpper.end(), std::size_t{0});
  std::sort(byUpper.begin(), byUpper.end(),
            [&upper](std::size_t a, std::size_t b) { return upper[a] < upper[b]; });
  std::vector<bool> clashes(count, false);
  // Both neighbours are marked, so neither "Readme" nor "README" keeps the plain name and both get
  // aliases.
  for (std::size_t i = 1; i < count; ++i) {
    if (upper[byUpper[i]] == upper[byUpper[i - 1]])
      clashes[byUpper[i]] = clashes[byUpper[i - 1]] = true;
  }

  std::vector<ShortName> names;
  names.reserve(count);
  std::vector<std::size_t> aliased;
  for (std::size_t i = 0; i < count; ++i) {
    if (!clashes[i] && IsPlainShortName(hostNames[i])) {
      names.push_back({std::move(upper[i]), hostNames[i]});
    } else {
      aliased.push_back(i);
    }
  }
  if (!aliased.empty()) {
    std::unordered_set<std::string> taken;
    taken.reserve(count);
    // Plain names go in before any alias is made, so an alias can never take one; each collision
    // retries with the next counter.
    for (const ShortName& name : names) taken.insert(name.dosName);
    for (const std::size_t i : aliased) {
      std::uint32_t counter = 0;
      std::string alias = AliasOf(hostNames[i]);
      while (!taken.insert(alias).second) alias = AliasOf(hostNames[i], ++counter);
      names.push_back({std::move(alias), hostNames[i]});
    }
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
