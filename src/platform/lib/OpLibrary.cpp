#include "platform/lib/OpLibrary.h"

#include <algorithm>
#include <new>

#include "platform/dos/DosError.h"
#include "platform/lib/FileIdStream.h"
#include "platform/text/Strings.h"

namespace lanrover::lib {

bool OpLibrary::Init(dos::DosFiles& dos, const std::string& FileName, std::uint16_t OpenMode,
                     std::uint16_t BufferSize, std::string_view Signature) {
  Done();
  auto stream = std::make_unique<FileIdStream>();
  initStatus_ = stream->Open(dos, FileName, OpenMode, BufferSize);
  if (initStatus_ != StreamStatus::Ok) {
    return false;
  }
  return Init(std::move(stream), Signature);
}

bool OpLibrary::Init(std::unique_ptr<IdStream> stream, std::string_view Signature) {
  Done();
  stream_ = std::move(stream);
  initStatus_ = ReadDirectory(Signature);
  if (initStatus_ != StreamStatus::Ok) {
    Done();
    return false;
  }
  return true;
}

StreamStatus OpLibrary::ReadDirectory(std::string_view Signature) {
  IdStream& S = *stream_;
  S.Seek(0);
  std::uint8_t liSig[kMaxSignature + 1];
  S.Read(liSig, sizeof liSig);
  const std::uint16_t liEntries = S.ReadWord();
  S.ReadWord();  // liEntrySize: the record size is fixed whatever is stored
  if (S.PeekStatus() != StreamStatus::Ok) {
    return S.GetStatus();
  }
  if (!Signature.empty()) {
    const std::string_view stored(reinterpret_cast<const char*>(liSig + 1),
                                  std::min<std::size_t>(liSig[0], kMaxSignature));
    if (liSig[0] > kMaxSignature || stored != Signature) {
      return StreamStatus::BadSignature;
    }
  }
  // A count the file cannot hold fails at the end of the file; room is made only for the
  // records that fit.
  const std::uint32_t fits = (S.GetSize() - std::min(S.GetSize(), kLibHeaderSize)) / kDirEntrySize;
  try {
    directory_.reserve(std::min<std::uint32_t>(liEntries, fits));
  } catch (const std::bad_alloc&) {
    return StreamStatus::NoMemory;
  }
  DirEntryStream(S);
  for (std::uint16_t i = 0; i < liEntries; ++i) {
    std::unique_ptr<Root> record = S.Get(&typeid(DirEntry));
    if (S.PeekStatus() != StreamStatus::Ok) {
      return S.GetStatus();
    }
    if (record == nullptr) {
      return StreamStatus::UnknownType;  // the empty record is no directory record
    }
    directory_.push_back(static_cast<const DirEntry&>(*record));
  }
  return StreamStatus::Ok;
}

// The types belong to the current stream: they must be registered after Init, and again after each
// later Init.
void OpLibrary::RegisterHier(const Hier& hier) {
  if (stream_ != nullptr) {
    hier(*stream_);
  }
}

void OpLibrary::RegisterType(std::uint16_t code, std::uint16_t version, std::type_index type,
                             StreamWriter store, StreamLoader load) {
  if (stream_ != nullptr) {
    stream_->RegisterType(code, version, type, std::move(store), std::move(load));
  }
}

std::unique_ptr<Root> OpLibrary::GetEntryPrim(std::string_view Name,
                                              const std::type_info* expected) {
  if (stream_ == nullptr) {
    return nullptr;
  }
  const std::string key = text::StUpcase(Name.substr(0, kMaxEntryName));
  // Only the first record of a name counts, deleted or not.
  const auto entry = std::find_if(directory_.begin(), directory_.end(),
                                  [&](const DirEntry& e) { return e.NameIs(key); });
  if (entry == directory_.end() || (entry->deFlags & deDeleted) != 0) {
    stream_->Error(StreamStatus::EntryNotFound);
    return nullptr;
  }
  // A negative start, read as DOS reads it, lies beyond the end of the file.
  stream_->Seek(static_cast<std::uint32_t>(entry->deStart));
  return stream_->Get(expected);
}

StreamStatus OpLibrary::GetStatus() {
  return stream_ != nullptr ? stream_->GetStatus() : DosStatus(dos::DosError::InvalidHandle);
}

StreamStatus OpLibrary::PeekStatus() const {
  return stream_ != nullptr ? stream_->PeekStatus() : DosStatus(dos::DosError::InvalidHandle);
}

void OpLibrary::Done() {
  stream_.reset();
  directory_.clear();
}

}  // namespace lanrover::lib
