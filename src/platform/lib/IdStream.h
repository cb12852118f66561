#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/lib/Root.h"
#include "platform/lib/StreamStatus.h"

namespace lanrover::lib {

class IdStream;

// How a stream makes an object of a registered type from its bytes, and writes it back. A loader
// returns null when the construction fails.
using StreamLoader = std::function<std::unique_ptr<Root>(IdStream&)>;
using StreamWriter = std::function<void(IdStream&, const Root&)>;

struct StreamType {
  std::uint16_t code = 0;
  std::uint16_t version = 0;
  std::type_index type;
  StreamWriter store;
  StreamLoader load;
};

// The type code and version of the empty object record (a null object).
inline constexpr std::uint16_t kEmptyCode = 0;
inline constexpr std::uint16_t kEmptyVersion = 0xFFFF;

// A positioned byte stream with a status and the object types it knows. The first error sticks:
// until GetStatus clears it, reads give zero bytes and writes and moves do nothing. Numbers are
// little-endian.
class IdStream {
 public:
  IdStream() = default;
  IdStream(const IdStream&) = delete;
  IdStream& operator=(const IdStream&) = delete;
  virtual ~IdStream() = default;

  // Fills all n bytes; a read cut by the end of the stream gives 10100, the missing bytes zero.
  void Read(void* buffer, std::size_t n);
  std::uint8_t ReadByte();
  std::uint16_t ReadWord();
  std::uint32_t ReadLong();
  void Write(const void* buffer, std::size_t n);
  void WriteByte(std::uint8_t value);
  void WriteWord(std::uint16_t value);
  void WriteLong(std::uint32_t value);

  // Moving beyond the end is allowed; a read there finds the end.
  void Seek(std::uint32_t position);
  std::uint32_t GetPos() const { return position_; }
  virtual std::uint32_t GetSize() const = 0;

  // The status, cleared for the next operation.
  StreamStatus GetStatus();
  StreamStatus PeekStatus() const { return status_; }
  // Records a status unless one is recorded already.
  void Error(StreamStatus status);

  // Makes a type known under its code and version pair; a pair given again takes the new type.
  void RegisterType(std::uint16_t code, std::uint16_t version, std::type_index type,
                    StreamWriter store, StreamLoader load);
  const StreamType* FindType(std::uint16_t code, std::uint16_t version) const;
  const StreamType* FindType(std::type_index type) const;

  // Reads an object record: type code and version, then the object through the pair's loader.
  // Null for the empty record (status unchanged) and on failure: 11101 for a pair the stream
  // does not know or, when expected is given, a pair registered for another type; 11102 for a
  // loader that fails without a stream error.
  std::unique_ptr<Root> Get(const std::type_info* expected);
  // Writes an object record of a registered type (11101 when its type is not registered).
  void Put(const Root& object);
  void PutEmpty();

 protected:
  // Reads up to n bytes at position into buffer: the count read, less than n only at the end.
  virtual dos::DosResult<std::size_t> ReadAt(std::uint32_t position, std::uint8_t* buffer,
                                             std::size_t n) = 0;
  // Writes n bytes at position.
  virtual dos::DosError WriteAt(std::uint32_t position, const std::uint8_t* buffer,
                                std::size_t n) = 0;

 private:
  std::uint32_t position_ = 0;
  StreamStatus status_ = StreamStatus::Ok;
  std::vector<StreamType> types_;
};

}  // namespace lanrover::lib
