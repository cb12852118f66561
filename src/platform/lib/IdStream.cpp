#include "platform/lib/IdStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/dos/DosError.h"

namespace lanrover::lib {

void IdStream::Read(void* buffer, std::size_t n) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t got = 0;
  if (status_ == StreamStatus::Ok) {
    // A position near 4 GB cannot move further: what lies past it is the end of the stream.
    const std::size_t room = std::numeric_limits<std::uint32_t>::max() - position_;
    const dos::DosResult<std::size_t> read = ReadAt(position_, out, std::min(n, room));
    got = read ? *read : 0;
    position_ += static_cast<std::uint32_t>(got);
    if (!read) {
      Error(DosStatus(read.Error()));
    } else if (got < n) {
      Error(StreamStatus::ReadPastEnd);
    }
  }
  std::memset(out + got, 0, n - got);
}

std::uint8_t IdStream::ReadByte() {
  std::uint8_t value = 0;
  Read(&value, 1);
  return value;
}

std::uint16_t IdStream::ReadWord() {
  std::uint8_t bytes[2];
  Read(bytes, sizeof bytes);
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t IdStream::ReadLong() {
  std::uint8_t bytes[4];
  Read(bytes, sizeof bytes);
  // Each byte is widened to unsigned before its shift, since a top byte of 80h or more shifted by
  // 24 would not fit a signed int.
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void IdStream::Write(const void* buffer, std::size_t n) {
  if (status_ != StreamStatus::Ok) {
    return;
  }
  if (n > std::numeric_limits<std::uint32_t>::max() - position_) {
    // The stream cannot grow past 4 GB: the disk is full, as far as DOS can tell.
    Error(DosStatus(dos::DosError::DiskFull));
    return;
  }
  const dos::DosError error = WriteAt(position_, static_cast<const std::uint8_t*>(buffer), n);
  if (error != dos::DosError::None) {
    Error(DosStatus(error));
    return;
  }
  position_ += static_cast<std::uint32_t>(n);
}

void IdStream::WriteByte(std::uint8_t value) {
  Write(&value, 1);
}

void IdStream::WriteWord(std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value),
                                 static_cast<std::uint8_t>(value >> 8)};
  Write(bytes, sizeof bytes);
}

void IdStream::WriteLong(std::uint32_t value) {
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
      static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  Write(bytes, sizeof bytes);
}

void IdStream::Seek(std::uint32_t position) {
  if (status_ == StreamStatus::Ok) {
    position_ = position;
  }
}

StreamStatus IdStream::GetStatus() {
  const StreamStatus status = status_;
  status_ = StreamStatus::Ok;
  return status;
}

void IdStream::Error(StreamStatus status) {
  if (status_ == StreamStatus::Ok) {
    status_ = status;
  }
}

void IdStream::RegisterType(std::uint16_t code, std::uint16_t version, std::type_index type,
                            StreamWriter store, StreamLoader load) {
  StreamType entry{code, version, type, std::move(store), std::move(load)};
  auto known = std::find_if(types_.begin(), types_.end(), [&](const StreamType& t) {
    return t.code == code && t.version == version;
  });
  // Replacing in place keeps the pair unique and the table's order unchanged.
  if (known != types_.end()) {
    *known = std::move(entry);
  } else {
    types_.push_back(std::move(entry));
  }
}

// The pointer leads into types_, so it is good only until a type is added, which can move the
// table. Loaders and writers run by Get and Put must not register types for that reason.
const StreamType* IdStream::FindType(std::uint16_t code, std::uint16_t version) const {
  auto known = std::find_if(types_.begin(), types_.end(), [&](const StreamType& t) {
    return t.code == code && t.version == version;
  });
  return known == types_.end() ? nullptr : &*known;
}

// A type registered under several pairs is found by the earliest one in the table, and Put writes
// that pair.
const StreamType* IdStream::FindType(std::type_index type) const {
  auto known = std::find_if(types_.begin(), types_.end(),
                            [&](const StreamType& t) { return t.type == type; });
  return known == types_.end() ? nullptr : &*known;
}

std::unique_ptr<Root> IdStream::Get(const std::type_info* expected) {
  const std::uint16_t code = ReadWord();
  const std::uint16_t version = ReadWord();
  if (status_ != StreamStatus::Ok || (code == kEmptyCode && version == kEmptyVersion)) {
    return nullptr;
  }
  const StreamType* type = FindType(code, version);
  // Loading a record of another type into the object asked for would give it the wrong bytes.
  if (type == nullptr || (expected != nullptr && type->type != std::type_index(*expected))) {
    Error(StreamStatus::UnknownType);
    return nullptr;
  }
  std::unique_ptr<Root> object = type->load(*this);
  if (object == nullptr) {
    Error(StreamStatus::LoadFailed);
  }
  return object;
}

void IdStream::Put(const Root& object) {
  const StreamType* type = FindType(std::type_index(typeid(object)));
  if (type == nullptr) {
    Error(StreamStatus::UnknownType);
    return;
  }
  WriteWord(type->code);
  WriteWord(type->version);
  type->store(*this, object);
}

void IdStream::PutEmpty() {
  WriteWord(kEmptyCode);
  WriteWord(kEmptyVersion);
}

}  // namespace lanrover::lib
