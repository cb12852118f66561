#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lanrover::win {

// A letter or digit, of ASCII or of code page 437: a key that looks for an item by its name.
bool IsSearchChar(std::uint8_t ch);

// Finding an item of a list by typing the first letters of its name, as terminal menus let the
// user do. Letters typed within kExtendTime of each other make one search text; a pause starts
// a new one. Names compare without case.
class TypedSearch {
 public:
  static constexpr std::chrono::milliseconds kExtendTime{1000};

  // An item's displayed name, 1-based.
  using NameOf = std::function<std::string(int item)>;

  // True when `ch` typed at `now` is for the search: a letter or digit, or a blank that
  // continues a search (names have blanks between their words).
  bool Takes(std::uint8_t ch, std::chrono::milliseconds now) const;
  // The item (1-based) the bar goes to when `ch` is typed at `now` with the bar on `current`
  // of `count` items; nothing when no name matches. One letter (or the same letter again and
  // again) goes to the next name starting with it after the bar, wrapping round; a longer text
  // to the first name from the bar on that starts with the text.
  std::optional<int> Find(std::uint8_t ch, std::chrono::milliseconds now, int current, int count,
                          const NameOf& name);
  // The next letter starts a new search.
  void Reset() { typed_.clear(); }

 private:
  // True while a letter typed at `now` adds to the search text.
  bool Extends(std::chrono::milliseconds now) const;

  std::string typed_;
  std::chrono::milliseconds last_{0};
};

}  // namespace lanrover::win
