#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lib/DirEntry.h"
#include "platform/lib/MemIdStream.h"

namespace lanrover::lib {

// The signature the writer stores unless told otherwise; readers given an empty signature
// accept any.
inline constexpr std::string_view kLibrarySignature = "LANROVER";

// Builds the bytes of an object library: the header, a directory record for each entry in the
// order added, then the entries' object records.
class LibraryWriter {
 public:
  using Hier = std::function<void(IdStream&)>;

  // Signature is cut to 8 characters.
  explicit LibraryWriter(std::string_view Signature = kLibrarySignature);

  void RegisterHier(const Hier& hier);
  // Name is stored as given, cut to 12 characters: readers look names up in upper case. False,
  // and nothing added, when the directory already holds the 65535 records it can count.
  bool Add(std::string_view Name, const Root& Obj, std::uint16_t Flags = 0);
  // An entry whose object record is the empty one.
  bool AddEmpty(std::string_view Name, std::uint16_t Flags = 0);

  // 0, or the first error: 11101 for an object of a type not registered.
  StreamStatus Status() const { return objects_.PeekStatus(); }
  std::string Bytes() const;

 private:
  void AddRecord(std::string_view Name, std::uint16_t Flags, std::uint32_t start,
                 std::uint16_t code, std::uint16_t version);

  std::string signature_;
  MemIdStream objects_;
  std::vector<DirEntry> directory_;
};

}  // namespace lanrover::lib
