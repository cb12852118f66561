#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/lib/DirEntry.h"
#include "platform/lib/IdStream.h"

namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos

namespace lanrover::lib {

// The library header: string[8] signature, number of directory records, record size.
inline constexpr std::size_t kMaxSignature = 8;
inline constexpr std::uint32_t kLibHeaderSize = 1 + kMaxSignature + 2 + 2;

// A reader of object libraries: a header, a directory of named entries, and each entry's object
// record. Open from a successful Init to Done (or destruction).
class OpLibrary {
 public:
  using Hier = std::function<void(IdStream&)>;

  OpLibrary() = default;
  OpLibrary(const OpLibrary&) = delete;
  OpLibrary& operator=(const OpLibrary&) = delete;
  ~OpLibrary() { Done(); }

  // Opens the library file FileName (a DOS path) with the DOS open mode and a read buffer of
  // BufferSize bytes, and reads its header and directory. A non-empty Signature must equal the
  // stored one. False on failure, with the reason in InitStatus.
  bool Init(dos::DosFiles& dos, const std::string& FileName, std::uint16_t OpenMode,
            std::uint16_t BufferSize, std::string_view Signature);
  // The same over a stream already open.
  bool Init(std::unique_ptr<IdStream> stream, std::string_view Signature);
  // The status of the last Init: 0 when it succeeded.
  StreamStatus InitStatus() const { return initStatus_; }

  // Makes a family of types known to the library's stream.
  void RegisterHier(const Hier& hier);
  void RegisterType(std::uint16_t code, std::uint16_t version, std::type_index type,
                    StreamWriter store, StreamLoader load);

  // Reads the entry Name (cut to 12 characters and upper-cased) into Obj. Obj is null when the
  // entry is absent or deleted (17401), its record is of a type other than T (11101), or
  // cannot be read; it is also null for the empty object record, which leaves the status 0.
  // T = Root takes a record of any known type.
  template <typename T>
  void GetEntry(std::string_view Name, std::unique_ptr<T>& Obj) {
    static_assert(std::is_base_of_v<Root, T>);
    std::unique_ptr<Root> object =
        GetEntryPrim(Name, std::is_same_v<T, Root> ? nullptr : &typeid(T));
    Obj.reset(static_cast<T*>(object.release()));
  }

  // The stream status, cleared; 10006 (invalid handle) when the library is not open.
  StreamStatus GetStatus();
  StreamStatus PeekStatus() const;

  // The directory records in file order.
  const std::vector<DirEntry>& Directory() const { return directory_; }
  bool IsOpen() const { return stream_ != nullptr; }

  void Done();

 private:
  std::unique_ptr<Root> GetEntryPrim(std::string_view Name, const std::type_info* expected);
  StreamStatus ReadDirectory(std::string_view Signature);

  std::unique_ptr<IdStream> stream_;
  std::vector<DirEntry> directory_;
  StreamStatus initStatus_ = StreamStatus::Ok;
};

}  // namespace lanrover::lib
