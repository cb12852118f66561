/*
 * Collects object records in a memory stream and a directory beside it, then joins the two behind
 * a header. While entries are added, their starts count from the beginning of objects_; Bytes
 * shifts them once the size of the directory is known. Types must be registered through
 * RegisterHier before objects of them are added.
 */
#include "platform/lib/LibraryWriter.h"

#include <typeindex>

#include "platform/lib/OpLibrary.h"

namespace lanrover::lib {

namespace {

// liEntries is a 16-bit count.
constexpr std::size_t kMaxEntries = 0xFFFF;

}  // namespace

LibraryWriter::LibraryWriter(std::string_view Signature)
    : signature_(Signature.substr(0, kMaxSignature)) {}

void LibraryWriter::RegisterHier(const Hier& hier) {
  hier(objects_);
}

bool LibraryWriter::Add(std::string_view Name, const Root& Obj, std::uint16_t Flags) {
  if (directory_.size() == kMaxEntries) {
    return false;
  }
  const std::uint32_t start = objects_.GetPos();
  objects_.Put(Obj);
  // An unregistered type still gets a directory record, with the empty pair and length 0; the
  // failure shows in Status, and later objects are not written while it stands.
  const StreamType* type = objects_.FindType(std::type_index(typeid(Obj)));
  AddRecord(Name, Flags, start, type != nullptr ? type->code : kEmptyCode,
            type != nullptr ? type->version : kEmptyVersion);
  return true;
}

bool LibraryWriter::AddEmpty(std::string_view Name, std::uint16_t Flags) {
  if (directory_.size() == kMaxEntries) {
    return false;
  }
  const std::uint32_t start = objects_.GetPos();
  objects_.PutEmpty();
  AddRecord(Name, Flags, start, kEmptyCode, kEmptyVersion);
  return true;
}

void LibraryWriter::AddRecord(std::string_view Name, std::uint16_t Flags, std::uint32_t start,
                              std::uint16_t code, std::uint16_t version) {
  DirEntry entry;
  entry.SetName(Name);
  entry.deStart = static_cast<std::int32_t>(start);
  // The object must be written before this call. The length includes its code and version, so a
  // 62-byte colour set counts 66.
  entry.deLength = objects_.GetPos() - start;
  entry.deFlags = Flags;
  entry.deCode = code;
  entry.deVer = version;
  directory_.push_back(entry);
}

std::string LibraryWriter::Bytes() const {
  MemIdStream out;
  DirEntryStream(out);
  out.WriteByte(static_cast<std::uint8_t>(signature_.size()));
  std::string sig = signature_;
  sig.resize(kMaxSignature, '\0');
  out.Write(sig.data(), sig.size());
  out.WriteWord(static_cast<std::uint16_t>(directory_.size()));
  out.WriteWord(static_cast<std::uint16_t>(kDirEntrySize));
  // The header above takes 1 + 8 + 2 + 2 = 13 bytes, which kLibHeaderSize must match; two records
  // put the objects at 13 + 2 * 37 = 87.
  const std::uint32_t objectsStart =
      kLibHeaderSize + static_cast<std::uint32_t>(directory_.size()) * kDirEntrySize;
  // Each record is copied, so directory_ keeps its relative starts and Bytes can be called again.
  for (DirEntry entry : directory_) {
    entry.deStart += static_cast<std::int32_t>(objectsStart);
    out.Put(entry);
  }
  out.Write(objects_.Bytes().data(), objects_.Bytes().size());
  return out.Bytes();
}

}  // namespace lanrover::lib
