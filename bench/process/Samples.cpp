/*
 * Keeps the added values under their names and works out median and count on demand.
 */
#include "Samples.h"

#include <algorithm>

namespace lanrover::bench {

std::optional<double> Samples::Median(const std::string& name) const {
  const auto found = values_.find(name);
  if (found == values_.end() || found->second.empty()) return std::nullopt;
  // Sorting a copy leaves the stored values in the order they were added.
  std::vector<double> sorted = found->second;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t mid = sorted.size() / 2;
  // An even count takes the mean of the middle two: 1, 2, 3, 4 gives 2.5.
  return sorted.size() % 2 == 1 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

std::size_t Samples::Count(const std::string& name) const {
  const auto found = values_.find(name);
  return found == values_.end() ? 0 : found->second.size();
}

}  // namespace lanrover::bench
