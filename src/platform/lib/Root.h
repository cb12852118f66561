#pragma once

namespace lanrover::lib {

// The base of every object a stream can load and store.
class Root {
 public:
  Root() = default;
  Root(const Root&) = default;
  Root& operator=(const Root&) = default;
  virtual ~Root() = default;
};

}  // namespace lanrover::lib
