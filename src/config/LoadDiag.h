#pragma once

#include <cstdint>
#include <memory>

#include "platform/crt/ColorSet.h"
#include "platform/lib/Root.h"

namespace lanrover::lib {
class IdStream;
}  // namespace lanrover::lib

namespace lanrover::config {

inline constexpr std::uint16_t otLoadabledButtonColorSet = 1100;
inline constexpr std::uint16_t veLoadabledButtonColorSet = 0;

// The dialog button colour set as a stream object: the 22 bytes of LDColors.
class LoadabledButtonColorSet : public lib::Root {
 public:
  LoadabledButtonColorSet() = default;
  explicit LoadabledButtonColorSet(const crt::DialogColorSet& colors) : LDColors(colors) {}

  // Null when the stream reports an error after the 22 bytes.
  static std::unique_ptr<LoadabledButtonColorSet> Load(lib::IdStream& S);
  void Store(lib::IdStream& S) const;

  crt::DialogColorSet LDColors{};
};

// Makes LoadabledButtonColorSet known to a stream.
void LoadabledButtonColorSetStream(lib::IdStream& SPtr);

}  // namespace lanrover::config
