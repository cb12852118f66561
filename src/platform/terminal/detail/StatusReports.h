#pragma once

#include <string>
#include <string_view>

namespace lanrover::terminal::detail {

// The status query (device status report) and the two answers a terminal gives to it.
constexpr std::string_view kStatusQuery = "\x1B[5n";
constexpr std::string_view kStatusReady = "\x1B[0n";
constexpr std::string_view kStatusFault = "\x1B[3n";

// Removes every complete answer to the status query from `input` and says how many there were;
// the rest of the input stays as it came, in order.
int TakeStatusAnswers(std::string& input);

}  // namespace lanrover::terminal::detail
