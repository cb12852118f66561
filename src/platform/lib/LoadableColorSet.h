#pragma once

#include <cstdint>
#include <memory>

#include "platform/crt/ColorSet.h"
#include "platform/lib/Root.h"

namespace lanrover::lib {

class IdStream;

inline constexpr std::uint16_t otLoadableColorSet = 19;
inline constexpr std::uint16_t veLoadableColorSet = 0;

// A general colour set as a stream object: the 62 bytes of lcsColors.
class LoadableColorSet : public Root {
 public:
  LoadableColorSet() = default;
  explicit LoadableColorSet(const crt::ColorSet& colors) : lcsColors(colors) {}

  // Null when the stream reports an error after the 62 bytes.
  static std::unique_ptr<LoadableColorSet> Load(IdStream& S);
  void Store(IdStream& S) const;

  crt::ColorSet lcsColors{};
};

// Makes LoadableColorSet known to a stream.
void LoadableColorSetStream(IdStream& SPtr);

}  // namespace lanrover::lib
