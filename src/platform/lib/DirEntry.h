#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/lib/Root.h"

namespace lanrover::lib {

class IdStream;

inline constexpr std::uint16_t otDirEntry = 45;
inline constexpr std::uint16_t veDirEntry = 0;
// The bytes 4Fh 50h.
inline constexpr std::uint16_t kDirEntrySignature = 0x504F;
// deFlags bits.
inline constexpr std::uint16_t deUnused = 1;
inline constexpr std::uint16_t deDeleted = 2;
// The size of a directory record, type code and version included.
inline constexpr std::uint32_t kDirEntrySize = 37;
inline constexpr std::size_t kMaxEntryName = 12;
// deUser when no user pointer is set: offset 0, segment FFFFh.
inline constexpr std::uint32_t kNoUserPointer = 0xFFFF0000;

// One directory record of an object library.
class DirEntry : public Root {
 public:
  std::uint16_t deSig = kDirEntrySignature;
  // string[12] as stored: a length byte and 12 character bytes.
  std::array<std::uint8_t, kMaxEntryName + 1> deName{};
  std::int32_t deStart = 0;
  std::uint32_t deLength = 0;
  std::uint16_t deFlags = 0;
  std::uint16_t deCode = 0;
  std::uint16_t deVer = 0;
  std::uint32_t deUser = kNoUserPointer;

  // The stored name; a length byte over 12 gives the 12 bytes there are.
  std::string Name() const;
  // A length byte over 12 never names anything, since names are cut to 12.
  bool NameIs(std::string_view name) const;
  // Stores name, cut to 12 characters, as it is (no case change).
  void SetName(std::string_view name);

  // Null, without a stream error, when deSig is not 504Fh.
  static std::unique_ptr<DirEntry> Load(IdStream& S);
  void Store(IdStream& S) const;
};

// Makes the directory record type known to a stream.
void DirEntryStream(IdStream& S);

}  // namespace lanrover::lib
