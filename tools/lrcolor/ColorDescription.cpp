/*
 * Turns the text form of a colour library into entries and back. ParseDescription goes line by
 * line: a set line adds an entry that starts from the built-in colours of KnownSet, and each field
 * line after it overwrites one colour and mono pair of that last entry through FieldIndex and
 * SetPair. PrintDescription walks the same field names in a form the parser accepts, as long as no
 * set occurs twice. Both directions rest on one layout: pair i of a set's name list sits at byte 2
 * * i (colour) and byte 2 * i + 1 (mono).
 */
#include "ColorDescription.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iomanip>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>

#include "config/ColorSets.h"
#include "platform/crt/Cp437.h"
#include "platform/text/Strings.h"

namespace lanrover::lrcolor {

namespace {

// The spelling must match the names KnownSet puts in its entries, the capitals of "CSDBUT"
// included: SetsLeftOut compares the two exactly.
constexpr std::array<std::string_view, 6> kSetNames = {"CSMenu", "CSStat", "CSView",
                                                       "CSWind", "CSDial", "CSDBUT"};

std::string Upper(std::string_view s) {
  return text::StUpcase(s);
}

// Only spaces and tabs are cut, so a carriage return stays. The result points into s and lives no
// longer than its text.
std::string_view TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A hexadecimal byte: 1 or 2 digits, optionally "0x" before or "h" after them.
std::optional<std::uint8_t> ParseByte(std::string_view s) {
  // The length test keeps a bare "0x" whole, so that its "x" is refused as a digit below. Only one
  // mark is taken off: "0x70h" becomes "70h" and fails for its length.
  if (s.size() > 2 && (s.substr(0, 2) == "0x" || s.substr(0, 2) == "0X")) {
    s.remove_prefix(2);
  } else if (s.size() > 1 && (s.back() == 'h' || s.back() == 'H')) {
    s.remove_suffix(1);
  }
  // Two digits at most keep the value within FF, so the cast at the end loses nothing.
  if (s.empty() || s.size() > 2) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (char c : s) {
    const auto digit = std::string_view("0123456789ABCDEF").find(text::UpcaseChar(c));
    if (digit == std::string_view::npos) {
      return std::nullopt;
    }
    // "7F" gives 7, then 7 * 16 + 15 = 127.
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint8_t>(value);
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = s.find_first_not_of(" \t", at)) != std::string_view::npos) {
    // The last word has no blank after it; min turns that npos into the end of s, where the next
    // search finds nothing and the loop stops.
    const std::size_t end = std::min(s.find_first_of(" \t", at), s.size());
    words.push_back(s.substr(at, end - at));
    at = end;
  }
  return words;
}

template <typename Set>
const auto& PairNames(const Set&) {
  return Set::kPairNames;
}

// The index of a field name (any case) in the set's field order, none when unknown.
std::optional<std::size_t> FieldIndex(const ColorEntry& entry, std::string_view field) {
  return std::visit(
      [&](const auto& set) -> std::optional<std::size_t> {
        const auto& names = PairNames(set);
        for (std::size_t i = 0; i < names.size(); ++i) {
          if (Upper(names[i]) == Upper(field)) {
            return i;
          }
        }
        return std::nullopt;
      },
      entry.colors);
}

std::string FieldNames(const ColorEntry& entry) {
  return std::visit(
      [](const auto& set) {
        std::string list;
        for (std::string_view name : PairNames(set)) {
          list += (list.empty() ? "" : ", ") + std::string(name);
        }
        return list;
      },
      entry.colors);
}

// Copies the set out to bytes, changes the two of this pair and builds the set anew: index 3
// changes bytes 6 and 7. The index is not checked here, so it must come from FieldIndex for the
// same entry.
void SetPair(ColorEntry& entry, std::size_t index, std::uint8_t color, std::uint8_t mono) {
  std::visit(
      [&](auto& set) {
        auto bytes = crt::ToBytes(set);
        bytes[2 * index] = color;
        bytes[2 * index + 1] = mono;
        set = crt::FromBytes<std::decay_t<decltype(set)>>(bytes);
      },
      entry.colors);
}

}  // namespace

// The entry carries the listed spelling, whatever case was asked for.
std::optional<ColorEntry> KnownSet(std::string_view name) {
  const config::ColorSets builtIn;
  const std::string upper = Upper(name);
  if (upper == "CSMENU") return ColorEntry{"CSMenu", builtIn.CSMenu};
  if (upper == "CSSTAT") return ColorEntry{"CSStat", builtIn.CSStat};
  if (upper == "CSVIEW") return ColorEntry{"CSView", builtIn.CSView};
  if (upper == "CSWIND") return ColorEntry{"CSWind", builtIn.CSWind};
  if (upper == "CSDIAL") return ColorEntry{"CSDial", builtIn.CSDial};
  if (upper == "CSDBUT") return ColorEntry{"CSDBUT", builtIn.CSDBut};
  return std::nullopt;
}

std::string KnownSetNames() {
  std::string list;
  for (std::string_view name : kSetNames) {
    list += (list.empty() ? "" : ", ") + std::string(name);
  }
  return list;
}

// The views returned point to the constant names, not into entries, so they stay valid after
// entries is gone.
std::vector<std::string_view> SetsLeftOut(const std::vector<ColorEntry>& entries) {
  std::vector<std::string_view> left;
  for (std::string_view name : kSetNames) {
    const bool held = std::any_of(entries.begin(), entries.end(),
                                  [&](const ColorEntry& entry) { return entry.name == name; });
    if (!held) {
      left.push_back(name);
    }
  }
  return left;
}

std::vector<ColorEntry> ParseDescription(std::istream& in, std::string_view source) {
  std::vector<ColorEntry> entries;
  std::set<std::string> setsSeen;
  // Holds the fields of the current set only, whereas setsSeen covers the whole description.
  std::set<std::size_t> fieldsSeen;
  std::string line;
  int number = 0;
  // Throws every time and so never returns; the code after each check relies on that when it uses
  // entry, index or the values without a further test.
  const auto fail = [&](const std::string& why) {
    // The reason quotes the description's own text: shown as its glyphs, never as controls.
    throw DescriptionError(std::string(source) + ":" + std::to_string(number) + ": " +
                           crt::GlyphsUtf8(why));
  };
  while (std::getline(in, line)) {
    ++number;
    // A mark some editors put at the start of a UTF-8 file: no text of the first line.
    if (number == 1) text::SkipByteOrderMark(line);
    std::string_view rest(line);
    // A mark that is missing gives npos, the largest value, so min picks the earlier mark, or
    // keeps the whole line when there is neither.
    rest = rest.substr(0, std::min(rest.find('#'), rest.find(';')));
    rest = TrimBlanks(rest);
    // getline leaves the "\r" of a CR LF line in place. Blanks before it only come to the end once
    // it is gone, hence the second trim.
    if (!rest.empty() && rest.back() == '\r') {
      rest = TrimBlanks(rest.substr(0, rest.size() - 1));
    }
    if (rest.empty()) {
      continue;
    }
    if (rest.front() == '[') {
      if (rest.back() != ']') {
        fail("a set line reads [NAME]");
      }
      const std::string_view name = TrimBlanks(rest.substr(1, rest.size() - 2));
      std::optional<ColorEntry> entry = KnownSet(name);
      if (!entry) {
        fail("unknown colour set \"" + std::string(name) + "\" (the launcher reads " +
             KnownSetNames() + ")");
      }
      if (!setsSeen.insert(Upper(name)).second) {
        fail("colour set " + entry->name + " is given twice");
      }
      entries.push_back(std::move(*entry));
      // Fields are remembered by index, and the same indexes come back in the next set; without
      // this its first field would count as given twice.
      fieldsSeen.clear();
      continue;
    }
    const auto equals = rest.find('=');
    if (equals == std::string_view::npos) {
      fail("expected [SET] or FIELD = COLOUR MONO");
    }
    const std::string_view field = TrimBlanks(rest.substr(0, equals));
    if (entries.empty()) {
      fail("field \"" + std::string(field) + "\" before any [SET] line");
    }
    ColorEntry& entry = entries.back();
    const std::optional<std::size_t> index = FieldIndex(entry, field);
    if (!index) {
      fail("unknown field \"" + std::string(field) + "\" in " + entry.name + " (its fields are " +
           FieldNames(entry) + ")");
    }
    if (!fieldsSeen.insert(*index).second) {
      fail("field " + std::string(field) + " of " + entry.name + " is given twice");
    }
    const std::vector<std::string_view> values = Words(rest.substr(equals + 1));
    if (values.size() != 2) {
      fail("field " + std::string(field) + " needs two values: colour, then mono");
    }
    const std::optional<std::uint8_t> color = ParseByte(values[0]);
    const std::optional<std::uint8_t> mono = ParseByte(values[1]);
    if (!color || !mono) {
      fail("\"" + std::string(!color ? values[0] : values[1]) +
           "\" is not a hexadecimal attribute (00 to FF)");
    }
    SetPair(entry, *index, *color, *mono);
  }
  return entries;
}

void PrintDescription(std::ostream& out, const std::vector<ColorEntry>& entries) {
  out << "# Colour library: [SET], then FIELD = COLOUR MONO (hexadecimal attributes)\n";
  for (const ColorEntry& entry : entries) {
    out << "\n[" << entry.name << "]\n";
    std::visit(
        [&](const auto& set) {
          const auto bytes = crt::ToBytes(set);
          const auto& names = PairNames(set);
          for (std::size_t i = 0; i < names.size(); ++i) {
            // Each row is built in a stream of its own, so that hex, upper case and the zero fill
            // do not stay set on out. The fill changes after the name, which is therefore padded
            // with blanks. The cast to unsigned is needed because a byte would be written as a
            // character.
            std::ostringstream row;
            row << std::left << std::setw(10) << names[i] << " = " << std::right << std::hex
                << std::uppercase << std::setfill('0') << std::setw(2) << unsigned(bytes[2 * i])
                << ' ' << std::setw(2) << unsigned(bytes[2 * i + 1]);
            out << row.str() << '\n';
          }
        },
        entry.colors);
  }
}

}  // namespace lanrover::lrcolor
