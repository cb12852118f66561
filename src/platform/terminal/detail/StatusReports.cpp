/*
 * Cuts status answers out of the input in place.
 */
#include "platform/terminal/detail/StatusReports.h"

namespace lanrover::terminal::detail {

int TakeStatusAnswers(std::string& input) {
  int answers = 0;
  for (std::size_t at = input.find('\x1B'); at != std::string::npos; at = input.find('\x1B', at)) {
    const std::string_view rest = std::string_view(input).substr(at);
    if (rest.starts_with(kStatusReady) || rest.starts_with(kStatusFault)) {
      // Both answers are four bytes long, so one size serves; the search resumes at the same index
      // because the rest moved up.
      input.erase(at, kStatusReady.size());
      ++answers;
    } else {
      ++at;
    }
  }
  return answers;
}

}  // namespace lanrover::terminal::detail
