#include "platform/lib/StreamStatus.h"

#include <ostream>

namespace lanrover::lib {

std::string to_string(StreamStatus status) {
  return std::to_string(Code(status));
}

std::ostream& operator<<(std::ostream& out, StreamStatus status) {
  return out << Code(status);
}

}  // namespace lanrover::lib
