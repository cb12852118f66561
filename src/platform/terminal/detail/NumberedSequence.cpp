/*
 * Expands a small set of terminfo parameter forms in one left-to-right pass, writing straight into
 * the caller's string and cutting it back to its old length when a form is not handled.
 */
#include "platform/terminal/detail/NumberedSequence.h"

#include <array>
#include <charconv>

namespace lanrover::terminal::detail {

bool AppendNumbered(std::string& out, std::string_view pattern, int first, int second) {
  const std::size_t start = out.size();
  const auto refuse = [&] {
    out.resize(start);
    return false;
  };
  std::array<int, 2> numbers = {first, second};
  bool numbered = false;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] != '%') {
      out.push_back(pattern[at]);
      continue;
    }
    const std::string_view rest = pattern.substr(at + 1);
    if (rest.starts_with('%')) {
      out.push_back('%');
      at += 1;
    } else if (rest.starts_with('i') && !numbered) {
      ++numbers[0];
      ++numbers[1];
      at += 1;
    } else if (rest.size() >= 4 && rest[0] == 'p' && (rest[1] == '1' || rest[1] == '2') &&
               rest.substr(2, 2) == "%d") {
      // The longest int, "-2147483648", takes 11 characters, so the conversion always fits.
      std::array<char, 12> digits{};
      const int number = numbers[static_cast<std::size_t>(rest[1] - '1')];
      const auto made = std::to_chars(digits.data(), digits.data() + digits.size(), number);
      out.append(digits.data(), made.ptr);
      numbered = true;
      // Four for "p1%d" and the loop's own step for the '%' pass all five characters.
      at += 4;
    } else {
      // A lone '%' at the end lands here too.
      return refuse();
    }
  }
  return true;
}

}  // namespace lanrover::terminal::detail
