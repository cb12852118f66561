#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lanrover::bench {

// The values each repetition gave, by name; a figure is their median.
class Samples {
 public:
  void Add(const std::string& name, double value) { values_[name].push_back(value); }
  // Empty when no run gave the value (a reference that is not installed).
  std::optional<double> Median(const std::string& name) const;
  std::size_t Count(const std::string& name) const;

 private:
  std::map<std::string, std::vector<double>> values_;
};

}  // namespace lanrover::bench
