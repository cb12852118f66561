#include "platform/win/TypedSearch.h"

#include <algorithm>

#include "platform/text/Strings.h"

namespace lanrover::win {

namespace {

bool StartsWith(const std::string& name, const std::string& upperText) {
  if (name.size() < upperText.size()) return false;
  return text::StUpcase(std::string_view(name).substr(0, upperText.size())) == upperText;
}

}  // namespace

bool IsSearchChar(std::uint8_t ch) {
  if (ch < 0x80)
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
  // The accented letters of the code page: 80h to 9Ah and A0h to A5h.
  return ch <= 0x9A || (ch >= 0xA0 && ch <= 0xA5);
}

bool TypedSearch::Extends(std::chrono::milliseconds now) const {
  return !typed_.empty() && now - last_ <= kExtendTime;
}

bool TypedSearch::Takes(std::uint8_t ch, std::chrono::milliseconds now) const {
  return IsSearchChar(ch) || (ch == ' ' && Extends(now));
}

std::optional<int> TypedSearch::Find(std::uint8_t ch, std::chrono::milliseconds now, int current,
                                     int count, const NameOf& name) {
  if (!Extends(now)) typed_.clear();
  typed_.push_back(text::UpcaseChar(static_cast<char>(ch)));
  last_ = now;
  if (count < 1) return std::nullopt;
  const bool oneLetter =
      std::all_of(typed_.begin(), typed_.end(), [&](char c) { return c == typed_.front(); });
  // One letter moves on from the bar; a longer text may still match the item under it.
  const std::string text = oneLetter ? typed_.substr(0, 1) : typed_;
  const int start = oneLetter ? current % count : (current - 1 + count) % count;
  for (int step = 0; step < count; ++step) {
    const int item = (start + step) % count + 1;
    if (StartsWith(name(item), text)) return item;
  }
  return std::nullopt;
}

}  // namespace lanrover::win
