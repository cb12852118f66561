#include "platform/lib/DirEntry.h"

#include <algorithm>
#include <typeindex>

#include "platform/lib/IdStream.h"

namespace lanrover::lib {

std::string DirEntry::Name() const {
  const std::size_t length = std::min<std::size_t>(deName[0], kMaxEntryName);
  return std::string(reinterpret_cast<const char*>(deName.data() + 1), length);
}

bool DirEntry::NameIs(std::string_view name) const {
  return deName[0] <= kMaxEntryName && Name() == name;
}

void DirEntry::SetName(std::string_view name) {
  // Clearing first leaves no rest of a longer name: "AB" is stored as the length 2, the two
  // letters and ten zero bytes.
  deName.fill(0);
  const std::size_t length = std::min(name.size(), kMaxEntryName);
  deName[0] = static_cast<std::uint8_t>(length);
  std::copy_n(name.begin(), length, deName.begin() + 1);
}

std::unique_ptr<DirEntry> DirEntry::Load(IdStream& S) {
  auto entry = std::make_unique<DirEntry>();
  entry->deSig = S.ReadWord();
  S.Read(entry->deName.data(), entry->deName.size());
  entry->deStart = static_cast<std::int32_t>(S.ReadLong());
  entry->deLength = S.ReadLong();
  entry->deFlags = S.ReadWord();
  entry->deCode = S.ReadWord();
  entry->deVer = S.ReadWord();
  entry->deUser = S.ReadLong();
  if (S.PeekStatus() != StreamStatus::Ok || entry->deSig != kDirEntrySignature) {
    return nullptr;
  }
  return entry;
}

void DirEntry::Store(IdStream& S) const {
  S.WriteWord(deSig);
  S.Write(deName.data(), deName.size());
  S.WriteLong(static_cast<std::uint32_t>(deStart));
  S.WriteLong(deLength);
  S.WriteWord(deFlags);
  S.WriteWord(deCode);
  S.WriteWord(deVer);
  S.WriteLong(deUser);
}

void DirEntryStream(IdStream& S) {
  S.RegisterType(
      otDirEntry, veDirEntry, std::type_index(typeid(DirEntry)),
      [](IdStream& s, const Root& object) { static_cast<const DirEntry&>(object).Store(s); },
      [](IdStream& s) -> std::unique_ptr<Root> { return DirEntry::Load(s); });
}

}  // namespace lanrover::lib
